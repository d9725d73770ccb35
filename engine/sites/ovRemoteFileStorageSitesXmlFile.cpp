// The XML form of the sites file.
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/OrvoGlobalsVersion.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesXml.h"
#include "platform/core/Exception.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace SitesXml;

namespace {

// ---- writing ----

void writeSite(QXmlStreamWriter &xml, const TRemoteServerInfo &site)
{
    // Values go out as the tree holds them, secrets included, so enciphering has to be done by
    // EncodeData beforehand. applySite looks the fields up by the same element names; a name
    // changed on one side alone would make the field read back as missing.
    const auto text = [&xml](const char *name, const QString &value) {
        xml.writeTextElement(QString::fromLatin1(name), value);
    };
    const auto flag = [&text](const char *name, bool value) { text(name, BoolToYesNo(value)); };
    const auto number = [&text](const char *name, int value) { text(name, QString::number(value)); };

    xml.writeStartElement(QStringLiteral("Server"));
    xml.writeAttribute(QStringLiteral("Name"), site.ProfileName);
    text("Comments", site.Comments);
    text("Account", site.Account);
    text("Hostname", site.Hostname);
    text("Port", site.Port);
    text("Username", site.Username);
    text("Password", site.Password);
    text("HostDirName", site.HostDirName);
    flag("Binary", site.Binary);
    flag("Passive", site.Passive);
    flag("UseGlobalProxy", site.UseGlobalProxy());
    text("ProxyName", site.ProxyName);
    text("ProxyPort", site.ProxyPort);
    number("ProxyType", site.ProxyType);
    text("ProxyUser", site.ProxyUser);
    text("ProxyPassword", site.ProxyPassword);
    number("ServerType", site.ServerType);
    text("PrivateKey", site.PrivateKey);
    text("KeyPassword", site.KeyPassword);
    text("HostFingerprint", site.HostFingerprint);
    number("Authentication", site.Authentication);
    text("LocalFolder", site.LocalFolder);
    flag("LogActive", site.LogActive);
    flag("StatisticsActive", site.StatisticsActive);
    flag("CheckCRC", site.CheckCRC);
    flag("UseGlobalLimits", site.UseGlobalLimits);
    number("UploadLimit", site.UploadLimit);
    number("DownloadLimit", site.DownloadLimit);
    text("AbsolutePath", site.AbsolutePath);
    text("ListParam", site.ListParam);
    text("ServerID", site.ServerID);
    text("LastAccessed", DateTimeToText(site.LastAccessed));
    text("LastModified", DateTimeToText(site.LastModified));
    text("ServerClass", site.ServerClass());
    flag("UseUTF8", site.UseUTF8);
    text("TimeOffset", TimeToText(site.TimeOffset));
    flag("SyncBrowsing", site.SyncBrowsing);
    number("ConvertFileName", site.ConvertFileName);
    text("Token", site.Token);

    const TSSLConnectionInfo &ssl = site.SSLConnectionInfo();
    xml.writeStartElement(QStringLiteral("SSLConnectionInfo"));
    flag("Active", ssl.Active);
    number("SSLAuthType", ssl.SSLAuthType);
    flag("UseSSL2", ssl.UseSSL2);
    flag("UseSSL3", ssl.UseSSL3);
    flag("UseTLS1", ssl.UseTLS1);
    flag("UseTLS1_1", ssl.UseTLS1_1);
    flag("UseTLS1_2", ssl.UseTLS1_2);
    flag("EncryptChannel", ssl.EncryptChannel);
    text("CertificateFileName", ssl.CertificateFileName);
    text("Password", ssl.Password);
    text("PrivateFileName", ssl.PrivateFileName);
    xml.writeEndElement();

    xml.writeEndElement();
}

void writeLevel(QXmlStreamWriter &xml, const TRemoteServers &level)
{
    // Written for an empty level too. Levels nest as Servers, Directory, Servers, the shape that
    // readContainer and readItems follow in turn.
    xml.writeStartElement(QStringLiteral("Servers"));
    for (int i = 0; i < level.Count(); ++i) {
        const TRemoteServerInfo &item = *level.Items(i);
        if (item.IsFolder) {
            // A folder keeps just its name in the file. Its ServerID is not written, so Add gives
            // it a new one at the next load.
            xml.writeStartElement(QStringLiteral("Directory"));
            xml.writeAttribute(QStringLiteral("Name"), item.ProfileName);
            writeLevel(xml, item.Servers());
            xml.writeEndElement();
        } else {
            writeSite(xml, item);
        }
    }
    xml.writeEndElement();
}

// ---- reading ----

using ElementTexts = QHash<QString, QString>;

// The texts of the child elements of the current element, the first of each name; elements
// inside them are passed over.
void readTexts(QXmlStreamReader &xml, ElementTexts &texts, ElementTexts *sslTexts)
{
    // The loop ends at the end tag of the current element, so a call uses up exactly its parent's
    // content and the caller goes on with the next sibling. Damage ends it too, leaving the texts
    // read so far.
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        // Separate maps keep the site's Password and the TLS key's Password apart. The nested call
        // gets null, so a further element of this name inside is read like an ordinary one.
        if (sslTexts && name == u"SSLConnectionInfo") {
            readTexts(xml, *sslTexts, nullptr);
            continue;
        }
        // The text is read even for a repeated name, since that moves the reader past the element.
        // With "21" and then "22" as Port, "21" stays.
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (!texts.contains(name))
            texts.insert(name, text);
    }
}

// Overwrites its fields whether or not the file has them, so defaults set when the item was made
// do not survive a missing element; numbers become 0 then. The secrets are still in cipher text
// afterwards, and DecodeData follows once the whole document is read.
void applySite(TRemoteServerInfo &site, const ElementTexts &texts, const ElementTexts &sslTexts)
{
    // A missing element reads as an empty text.
    const auto text = [&texts](const char *name) { return texts.value(QString::fromLatin1(name)); };
    const auto flag = [&text](const char *name) { return TextToBool(text(name)); };
    const auto number = [&text](const char *name) { return TextToNumber(text(name)); };

    site.Comments = text("Comments");
    site.Account = text("Account");
    site.Hostname = text("Hostname");
    site.Port = text("Port");
    site.Username = text("Username");
    site.Password = text("Password");
    site.HostDirName = text("HostDirName");
    site.Binary = flag("Binary");
    site.Passive = flag("Passive");
    site.SetUseGlobalProxy(flag("UseGlobalProxy"));
    site.ProxyName = text("ProxyName");
    site.ProxyPort = text("ProxyPort");
    // The cast keeps the low eight bits, so 257 is stored as 1.
    site.ProxyType = static_cast<quint8>(number("ProxyType"));
    site.ProxyUser = text("ProxyUser");
    site.ProxyPassword = text("ProxyPassword");
    site.ServerType = static_cast<quint8>(number("ServerType"));
    site.PrivateKey = text("PrivateKey");
    site.KeyPassword = text("KeyPassword");
    site.HostFingerprint = text("HostFingerprint");
    site.Authentication = static_cast<quint8>(number("Authentication"));
    site.LocalFolder = text("LocalFolder");
    site.LogActive = flag("LogActive");
    site.StatisticsActive = flag("StatisticsActive");
    site.CheckCRC = flag("CheckCRC");
    site.UseGlobalLimits = flag("UseGlobalLimits");
    site.UploadLimit = number("UploadLimit");
    site.DownloadLimit = number("DownloadLimit");
    site.AbsolutePath = text("AbsolutePath");
    site.ListParam = text("ListParam");
    // Replaces the id that Add has just made, by an empty text if the file has none; DecodeData
    // then makes another.
    site.ServerID = text("ServerID");
    site.LastAccessed = TextToDateTime(text("LastAccessed"));
    site.LastModified = TextToDateTime(text("LastModified"));
    site.SetServerClass(text("ServerClass"));
    site.UseUTF8 = flag("UseUTF8");
    site.TimeOffset = TextToTime(text("TimeOffset"));
    site.SyncBrowsing = flag("SyncBrowsing");
    site.ConvertFileName = number("ConvertFileName");
    site.Token = text("Token");

    TSSLConnectionInfo &ssl = site.SSLConnectionInfo();
    const auto sslText = [&sslTexts](const char *name) { return sslTexts.value(QString::fromLatin1(name)); };
    const auto sslFlag = [&sslText](const char *name) { return TextToBool(sslText(name)); };
    ssl.Active = sslFlag("Active");
    // Anything but the number of sslatSSL counts as TLS, so no value outside the enumeration gets
    // in.
    ssl.SSLAuthType = TextToNumber(sslText("SSLAuthType")) == sslatSSL ? sslatSSL : sslatTLS;
    ssl.UseSSL2 = sslFlag("UseSSL2");
    ssl.UseSSL3 = sslFlag("UseSSL3");
    ssl.UseTLS1 = sslFlag("UseTLS1");
    ssl.UseTLS1_1 = sslFlag("UseTLS1_1");
    ssl.UseTLS1_2 = sslFlag("UseTLS1_2");
    ssl.EncryptChannel = sslFlag("EncryptChannel");
    ssl.CertificateFileName = sslText("CertificateFileName");
    ssl.Password = sslText("Password");
    ssl.PrivateFileName = sslText("PrivateFileName");
}

// Declared ahead because readContainer and readItems call each other, one round per folder depth.
void readItems(QXmlStreamReader &xml, TRemoteServers &level);

// The items of the first "Servers" child of the current element.
void readContainer(QXmlStreamReader &xml, TRemoteServers &level)
{
    bool seen = false;
    while (xml.readNextStartElement()) {
        // Just the first list counts. The loop runs on after it so that the reader reaches the
        // parent's end tag, where the caller resumes.
        if (!seen && xml.name() == u"Servers") {
            seen = true;
            readItems(xml, level);
        } else {
            // Without the skip the next step would enter this element and take its children for
            // siblings.
            xml.skipCurrentElement();
        }
    }
}

void readItems(QXmlStreamReader &xml, TRemoteServers &level)
{
    while (xml.readNextStartElement()) {
        // Taken now because attributes() belongs to the current start tag and the calls below move
        // the reader on.
        const QString name = xml.attributes().value(QStringLiteral("Name")).toString();
        if (xml.name() == u"Directory") {
            TRemoteServerInfo *folder = level.Add();
            folder->ProfileName = name;
            folder->IsFolder = true;
            readContainer(xml, folder->Servers());
        } else if (xml.name() == u"Server") {
            TRemoteServerInfo *site = level.Add();
            site->ProfileName = name;
            ElementTexts texts, sslTexts;
            // On damage inside the site the texts found so far are still applied, and the site
            // stays in the tree.
            readTexts(xml, texts, &sslTexts);
            applySite(*site, texts, sslTexts);
        } else {
            xml.skipCurrentElement();
        }
    }
}

} // namespace

QByteArray TServers::saveXml() const
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    // Line breaks and indents land between elements, where the reader passes over them, and not
    // inside the texts.
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Orvo-Ftp"));
    xml.writeAttribute(QStringLiteral("Version"), GetAppVersion());
    writeLevel(xml, FFTPServers);
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

// Appends to what the tree holds and clears nothing itself. The cipher must be set by then,
// because DecodeData returns at once without one and the secrets would stay in cipher text.
void TServers::loadXml(const QByteArray &data)
{
    QXmlStreamReader xml(data);
    if (xml.readNextStartElement())
        readContainer(xml, FFTPServers);
    // readContainer stops at the root's end tag; reading on to the end brings out damage behind
    // it. atEnd is also true after an error, so the loop ends then.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        // The parser's own text goes in last, so that a percent sign with a number in it is not
        // filled by another arg.
        const QString message = QStringLiteral("Damaged sites file at line %1, column %2: %3")
                                    .arg(xml.lineNumber())
                                    .arg(xml.columnNumber())
                                    .arg(xml.errorString());
        // What was read stays, with plain secrets, so that no later save enciphers them twice.
        try {
            // The error of a damaged field comes after the walk is finished, so dropping it loses
            // no decoding, and the caller gets the parse error as the cause.
            DecodeData();
        } catch (const Exception &) {
        }
        throw Exception(message);
    }
    DecodeData();
}
