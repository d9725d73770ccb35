/*
 * Looks up automation members in one constant table, by enum value or by name, and turns passwords
 * into the text a script holds and back. The two password functions mirror each other: UTF-8
 * bytes, cipher, ANSI bytes and Base64 on the way out, the same steps reversed on the way in.
 * Deciphering raises an exception when the Base64 or the resulting UTF-8 is malformed.
 */
#include "engine/script/ovRecordedScript.h"

#include "engine/ciphers/hashtools.h"
#include "platform/core/AnsiCodePage.h"
#include "platform/core/Exception.h"

#include <QStringDecoder>

#include <array>

namespace {

// Rows stand in the order of the enum, because ScriptMemberInfo uses the enum value as the index.
// The last number is a zero-based position: 2 means the third argument.
constexpr std::array<TScriptMemberInfo, 12> Members = {{
    {TScriptMember::ConnectToSiteWait, "ConnectToSiteWait", 1, -1},
    {TScriptMember::DisconnectFromSiteWait, "DisconnectFromSiteWait", 1, -1},
    {TScriptMember::DownloadFileWait, "DownloadFileWait", 7, 2},
    {TScriptMember::UploadFileWait, "UploadFileWait", 7, 2},
    {TScriptMember::DownloadDirWait, "DownloadDirWait", 7, 2},
    {TScriptMember::UploadDirWait, "UploadDirWait", 7, 2},
    {TScriptMember::SynchronizeDirWait, "SynchronizeDirWait", 7, -1},
    {TScriptMember::RenameFile, "RenameFile", 3, -1},
    {TScriptMember::DeleteFile, "DeleteFile", 2, -1},
    {TScriptMember::DeleteFolder, "DeleteFolder", 2, -1},
    {TScriptMember::CreateFolder, "CreateFolder", 2, -1},
    {TScriptMember::SetRemoteFileAttribs, "SetRemoteFileAttribs", 3, -1},
}};

} // namespace

const TScriptMemberInfo &ScriptMemberInfo(TScriptMember AMember)
{
    return Members.at(static_cast<size_t>(AMember));
}

std::optional<TScriptMember> FindScriptMember(const QString &AName)
{
    for (const TScriptMemberInfo &info : Members) {
        if (AName.compare(QLatin1String(info.Name), Qt::CaseInsensitive) == 0)
            return info.Member;
    }
    return std::nullopt;
}

// The text cipher keeps only characters of the ANSI code page, so it gets the password's UTF-8
// bytes, one character each: every password survives.
QString EncipherScriptPassword(const QString &APassword)
{
    if (APassword.isEmpty())
        return APassword;
    const QString cipher = EncryptText(AnsiCodePage::decode(APassword.toUtf8()));
    // Base64 is plain ASCII without a double quote, so it fits into a string literal unchanged.
    return ScriptPasswordMarker + QString::fromLatin1(AnsiCodePage::encode(cipher).toBase64());
}

QString DecipherScriptPassword(const QString &AValue)
{
    if (!AValue.startsWith(ScriptPasswordMarker))
        return AValue;
    const auto decoded = QByteArray::fromBase64Encoding(AValue.mid(ScriptPasswordMarker.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // A marker with nothing behind it decodes without error to no bytes, hence the second test.
    if (!decoded || decoded.decoded.isEmpty())
        throw Exception(QStringLiteral("the enciphered password is not valid Base64"));
    const QByteArray plain = AnsiCodePage::encode(DecryptText(AnsiCodePage::decode(decoded.decoded)));
    // Stateless makes a sequence cut off at the end count as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString result = utf8.decode(plain);
    if (utf8.hasError())
        throw Exception(QStringLiteral("the enciphered password does not decipher"));
    return result;
}
