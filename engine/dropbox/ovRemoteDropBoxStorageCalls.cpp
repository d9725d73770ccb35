/*
 * Carries out the file and folder calls of a Dropbox site. Listing, metadata, create, delete and
 * move go as JSON through Rpc, which records the reply's status; Download and Upload stream file
 * bytes through the content host and record the status themselves. A listing gathers page by page
 * in FFileList, from which the directory items are filled afterwards. Download writes to a part
 * file that is committed only after the status, and the size where the server reports one, have
 * been checked.
 */
#include "engine/dropbox/ovRemoteDropBoxStorage.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/threads/ovPartFile.h"
#include "engine/translations/ovMessageTexts.h"
#include "platform/core/Exception.h"
#include "platform/http/HttpRequest.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>

namespace {

// Brings a path into the form the API takes, with a leading slash and no trailing one: "docs/"
// becomes "docs" and then "/docs".
QString AbsolutePath(const QString &APath)
{
    return IncludeLeadingSlash(ExcludeTrailingSlash(APath));
}

QJsonObject PathArg(const QString &APath)
{
    // With include_deleted off, a deleted object is not found, which CheckObjectExists relies on.
    return {{QStringLiteral("path"), APath},
            {QStringLiteral("include_media_info"), false},
            {QStringLiteral("include_deleted"), false},
            {QStringLiteral("include_has_explicit_shared_members"), false}};
}

// An ISO 8601 UTC stamp as local time, the time local files carry: read as it is written, the
// remote copy would look older or newer than it is by the zone's offset, and a synchronisation by
// date would send the older copy over the newer one.
TDateTime DateOfStamp(const QString &AStamp)
{
    const QDateTime stamp = QDateTime::fromString(AStamp, Qt::ISODate);
    // An entry without the field, such as a folder, hands in an empty string, which does not parse
    // and gives 0.
    if (!stamp.isValid())
        return 0;
    const QDateTime local = stamp.toLocalTime();
    // The value is rebuilt from the local date and time alone, so a stamp of 12:00:00Z in a zone
    // two hours ahead is stored as 14:00.
    return QDateTimeToDateTime(QDateTime(local.date(), local.time()));
}

// Serves both the entries of a listing and a get_metadata reply, which name their fields alike. A
// missing field is no error: it leaves an empty string, or 0 for the size and the date, as happens
// with folders.
TDropBoxFileStorage::TFileProperties PropertiesOf(const QJsonObject &AEntry)
{
    TDropBoxFileStorage::TFileProperties properties;
    properties.ID = AEntry.value(QStringLiteral("id")).toString();
    properties.Name = AEntry.value(QStringLiteral("name")).toString();
    properties.Tag = AEntry.value(QStringLiteral(".tag")).toString();
    properties.DateModified = DateOfStamp(AEntry.value(QStringLiteral("client_modified")).toString());
    properties.Revision = AEntry.value(QStringLiteral("rev")).toString();
    properties.Size = AEntry.value(QStringLiteral("size")).toInteger(0);
    return properties;
}

} // namespace

QByteArray DropBoxApiArg(const QJsonObject &AArg)
{
    const QString text = QString::fromUtf8(QJsonDocument(AArg).toJson(QJsonDocument::Compact));
    QByteArray result;
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7f)
            result += char(ch.unicode());
        else
            result += "\\u" + QByteArray::number(ch.unicode(), 16).rightJustified(4, '0');
    }
    return result;
}

// A reply with an error status is returned like any other, so callers compare StatusCode
// themselves; they need to catch only the case of no reply. Each call overwrites the storage's
// StatusCode and LastResponse.
THttpResponse TDropBoxFileStorage::Rpc(const char *APath, const QJsonObject &ABody)
{
    THttpRequest request = NewRequest(THost::Api, APath);
    request.AddHeader("Content-Type", "application/json");
    request.AddHeader("Accept", "");
    request.Body = QJsonDocument(ABody).toJson(QJsonDocument::Compact);
    const THttpResponse response = Perform(request);
    KeepStatus(response);
    return response;
}

// Status and shape are checked before anything is written, so on false the cursor, the flag and
// FFileList stay as they were.
bool TDropBoxFileStorage::ReadListingPage(const THttpResponse &AResponse, QString &ACursor, bool &AHasMore)
{
    const QJsonDocument reply = QJsonDocument::fromJson(AResponse.Body);
    if (AResponse.StatusCode != 200 || !reply.isObject())
        return false;
    const QJsonObject page = reply.object();
    const QJsonValue hasMore = page.value(QStringLiteral("has_more"));
    // Accepts the flag as a JSON boolean or as the string "true"; anything else, a missing field
    // included, ends the listing.
    AHasMore = hasMore.toBool() || hasMore.toString() == QLatin1String("true");
    ACursor = page.value(QStringLiteral("cursor")).toString();
    // Entries are appended, not replaced, because one listing may span several pages;
    // RequestDirectoryContent clears the list once before the first.
    for (const QJsonValue entry : page.value(QStringLiteral("entries")).toArray())
        FFileList.push_back(PropertiesOf(entry.toObject()));
    return true;
}

// On false FFileList may hold the pages read before the failure, so it must not be taken for a
// full listing.
bool TDropBoxFileStorage::RequestDirectoryContent()
{
    DisplayText(u'<', strSC_9, FHostDirName);
    Display(QStringLiteral("> DIR"));
    FFileList.clear();
    // The API wants the root folder as an empty path and refuses "/".
    const QString path = FHostDirName == QLatin1String("/") ? QString() : FHostDirName;
    QString cursor;
    bool hasMore = false;
    if (!ReadListingPage(Rpc("/2/files/list_folder", {{QStringLiteral("path"), path},
                                                      {QStringLiteral("recursive"), false},
                                                      {QStringLiteral("include_media_info"), false},
                                                      {QStringLiteral("include_deleted"), false},
                                                      {QStringLiteral("include_has_explicit_shared_members"), false},
                                                      {QStringLiteral("include_mounted_folders"), true}}),
                         cursor, hasMore))
        return false;
    // A server that keeps answering "more" with no new cursor would never end the listing.
    QString lastCursor;
    // With cursors A, B, B the loop asks for A, then for B, and stops because the second B equals
    // lastCursor.
    while (hasMore && !cursor.isEmpty() && cursor != lastCursor) {
        lastCursor = cursor;
        // The old cursor is copied into the request and the reply has arrived before
        // ReadListingPage puts the new cursor into the same variable.
        if (!ReadListingPage(Rpc("/2/files/list_folder/continue", {{QStringLiteral("cursor"), cursor}}), cursor,
                             hasMore))
            return false;
    }
    DisplayText(u'<', strSC_11, QString());
    return true;
}

bool TDropBoxFileStorage::GotoHostDirectory()
{
    if (!Connected())
        return false;
    const QString current = MessageText(strSC_151);
    // The root has no metadata to ask for, so it is reported as 200 without a request, and
    // StatusCode keeps its earlier value.
    if (FHostDirName.isEmpty() || FHostDirName == QLatin1String("/")) {
        Display(u'<' + FormatText(current, {QStringLiteral("200"), QStringLiteral("/")}));
        return true;
    }
    const QString path = AbsolutePath(FHostDirName);
    try {
        Rpc("/2/files/get_metadata", PathArg(path));
    } catch (const Exception &e) {
        Display(QStringLiteral("< ") + e.Message());
        // The error is shown here and still reaches the caller, who has to handle a call without a
        // reply.
        throw;
    }
    // FStatusCode is the one Rpc has just stored for the metadata call.
    Display(u'<' + FormatText(current, {QString::number(FStatusCode), path}));
    return true;
}

// False covers a missing token, any status other than 200 and a call without a reply. It goes
// through Rpc, so it also replaces the StatusCode of the caller's previous call.
bool TDropBoxFileStorage::CheckObjectExists(const QString &AObjectName)
{
    if (!Connected())
        return false;
    try {
        return Rpc("/2/files/get_metadata", PathArg(AbsolutePath(AObjectName))).StatusCode == 200;
    } catch (const Exception &) {
        return false;
    }
}

bool TDropBoxFileStorage::MakeDirectory(const QString &ADirName)
{
    const QString path = AbsolutePath(ADirName);
    Display(QStringLiteral("> MKD ") + path);
    try {
        // With autorename off, a name that is taken gives an error instead of a second folder
        // under another name; that error leads to the check at the end.
        const THttpResponse response = Rpc("/2/files/create_folder_v2", {{QStringLiteral("path"), path},
                                                                         {QStringLiteral("autorename"), false}});
        if (response.StatusCode == 200) {
            DisplayText(u'<', strSC_17, path);
            return true;
        }
    } catch (const Exception &) {
    }
    // A folder that is there already is what the caller wants.
    return CheckObjectExists(path);
}

// Uses the same call as DeleteFile, which on a folder removes its contents too. The path is sent
// as given, without AbsolutePath, so the caller has to pass it with its leading slash. An
// exception from Rpc goes on to the caller.
bool TDropBoxFileStorage::RemoveDirectory(const QString &ADirName)
{
    DisplayText(u'>', strSC_18, ADirName);
    const bool ok = Rpc("/2/files/delete_v2", {{QStringLiteral("path"), ADirName}}).StatusCode == 200;
    DisplayText(u'<', strSC_20, ADirName);
    return ok;
}

bool TDropBoxFileStorage::DeleteFile(const QString &AFileName)
{
    DisplayText(u'>', strSC_14, AFileName);
    const bool ok = Rpc("/2/files/delete_v2", {{QStringLiteral("path"), AFileName}}).StatusCode == 200;
    DisplayText(u'<', strSC_15, AFileName);
    return ok;
}

// Both names are full paths, so a different folder in ANewFileName moves the file. With autorename
// off, a target that is taken fails the call rather than landing under a changed name.
bool TDropBoxFileStorage::RenameFile(const QString &AFileName, const QString &ANewFileName)
{
    Display(QStringLiteral("> REN ") + ANewFileName);
    const bool ok = Rpc("/2/files/move_v2", {{QStringLiteral("from_path"), AFileName},
                                             {QStringLiteral("to_path"), ANewFileName},
                                             {QStringLiteral("allow_shared_folder"), false},
                                             {QStringLiteral("autorename"), false},
                                             {QStringLiteral("allow_ownership_transfer"), false}})
                        .StatusCode
                    == 200;
    DisplayText(u'<', strSC_13, ANewFileName);
    return ok;
}

namespace {

// The file's size as the reply's metadata gives it; -1 without one.
qint64 ReportedSize(const THttpResponse &AResponse)
{
    // The body of a download is the file itself, so its metadata comes in this header. The
    // comparison is exact and relies on header names being held in lower case.
    for (const auto &[name, value] : AResponse.Headers) {
        if (name == "dropbox-api-result") {
            const QJsonValue size = QJsonDocument::fromJson(value).object().value(QStringLiteral("size"));
            // Text that is not JSON yields an empty object, and its missing size ends up as -1
            // here, as a size that is no number does.
            return size.isDouble() ? size.toInteger(-1) : -1;
        }
    }
    return -1;
}

// Code is 0 on success, the HTTP status on failure, and 500 where there was no status: a failure
// with 409 gives 409, a local file that cannot be opened passes 0 and gives 500.
TFileTransferResult DropBoxTransferResult(bool AOk, int AStatusCode)
{
    TFileTransferResult result;
    result.Ok = AOk;
    result.Code = AOk ? 0 : (AStatusCode > 0 ? AStatusCode : 500);
    return result;
}

} // namespace

bool TDropBoxFileStorage::DownloadFile(const QString &AFileName, const QString &ALocalFileName)
{
    return Download({.RemoteFile = AFileName, .LocalFile = ALocalFileName}).Ok;
}

THttpResponse TDropBoxFileStorage::DownloadInto(const QString &AFileName, QIODevice &ATarget, qint64 AOffset)
{
    THttpRequest request = NewRequest(THost::Content, "/2/files/download");
    request.Method = "GET";
    request.AddHeader("Accept", "");
    request.AddHeader("Content-Type", "");
    request.AddHeader("Dropbox-API-Arg", DropBoxApiArg({{QStringLiteral("path"), IncludeLeadingSlash(AFileName)}}));
    // An offset of 1000 asks for "bytes=1000-", from byte 1000 to the end; a server that honours
    // it answers 206.
    if (AOffset > 0)
        request.AddHeader("Range", "bytes=" + QByteArray::number(AOffset) + '-');
    request.ResponseDevice = &ATarget;
    // AReceived counts this reply's bytes only, so the offset is added: 200 bytes after a resume
    // at 1000 are reported as 1200. When the handler sets abort, the returned false stops the
    // transfer.
    request.OnProgress = [this, AOffset](qint64 AReceived, qint64) {
        bool abort = false;
        if (FOnProgress && AReceived > 0)
            FOnProgress(this, AOffset + AReceived, abort);
        return !abort;
    };
    return Perform(request);
}

// Takes the part file through its stages in a fixed order: source, resume offset, open, transfer,
// checks, commit. Failures of the part file or the size check leave their text in FLastResponse.
TFileTransferResult TDropBoxFileStorage::Download(const TFileTransferRequest &ARequest)
{
    const QString &AFileName = ARequest.RemoteFile;
    const QString &ALocalFileName = ARequest.LocalFile;
    const QString localName = QFileInfo(ALocalFileName).fileName();
    DisplayText(u'>', strSC_4, localName);
    // The bytes go into the part file; the target is replaced only by a whole download. The part
    // file belongs to the remote file as the caller knows it, else as the server describes it now.
    TPartSource source{ARequest.ExpectedSize, ARequest.RemoteModified};
    if (source.Size <= 0)
        source = SourceOf(AFileName);
    TPartFile part(ALocalFileName);
    // The source has to be set before ResumeOffset is asked, because it ties the part file to this
    // remote file.
    part.SetSource(source);
    // Covers every return and exception until it is dismissed. It is declared after part and so
    // runs while part still exists.
    auto abandon = qScopeGuard([&] { part.Abandon(); });
    qint64 offset = ARequest.Resume ? part.ResumeOffset() : 0;
    if (offset < 0 || !part.Open(offset)) {
        FLastResponse = part.Error();
        return DropBoxTransferResult(false, 0);
    }
    THttpResponse response = DownloadInto(AFileName, *part.Device(), offset);
    // A server that answers a range with the whole file: the file starts over.
    if (offset > 0 && response.Completed && response.StatusCode == 200) {
        // The whole file has arrived behind the bytes already there: 400 old bytes and a file of
        // 1000 would make 1400. The part file is therefore emptied and the download repeated
        // without a range.
        offset = 0;
        if (!part.Restart(0)) {
            FLastResponse = part.Error();
            return DropBoxTransferResult(false, 0);
        }
        response = DownloadInto(AFileName, *part.Device(), 0);
    }
    // Has to come before the size check, whose message would otherwise be overwritten in
    // LastResponse.
    KeepStatus(response);
    bool ok = response.Completed && response.StatusCode == (offset > 0 ? 206 : 200);
    const qint64 size = ReportedSize(response);
    // The position includes the resumed bytes: a resume at 400 that receives 600 stands at 1000,
    // which is compared with the size of the whole file. A reported size of -1 skips the
    // comparison.
    const qint64 received = part.Device()->pos();
    if (ok && size >= 0 && received != size) {
        ok = false;
        FLastResponse = QStringLiteral("%1 ended after %2 of %3 bytes").arg(AFileName).arg(received).arg(size);
    }
    if (ok) {
        // Dismissed before Commit, so that a commit that fails is not followed by Abandon.
        abandon.dismiss();
        ok = part.Commit();
        if (!ok)
            FLastResponse = part.Error();
    }
    DisplayText(u'<', strSC_5, localName);
    TFileTransferResult result = DropBoxTransferResult(ok, response.StatusCode);
    result.Progress = received;
    result.FileSize = size >= 0 ? size : ARequest.ExpectedSize;
    return result;
}

// Any status but 200 and a reply that is no JSON object end in the same empty source as an
// exception.
TPartSource TDropBoxFileStorage::SourceOf(const QString &AFileName)
{
    try {
        const THttpResponse response = Rpc("/2/files/get_metadata", PathArg(AbsolutePath(AFileName)));
        const QJsonDocument reply = QJsonDocument::fromJson(response.Body);
        if (response.StatusCode == 200 && reply.isObject()) {
            const TFileProperties properties = PropertiesOf(reply.object());
            return {properties.Size, properties.DateModified};
        }
    } catch (const Exception &) {
        // Unknown: a part file then never counts as this file's.
    }
    return {};
}

bool TDropBoxFileStorage::RestGet()
{
    return DownloadFile(FHostFileName, FLocalFileName);
}

bool TDropBoxFileStorage::UploadFile(const QString &ALocalFileName, const QString &AFileName)
{
    return Upload({.RemoteFile = AFileName, .LocalFile = ALocalFileName}).Ok;
}

// Sends the file from its first byte in one request and replaces a remote file of the same name,
// as the mode "overwrite" asks.
TFileTransferResult TDropBoxFileStorage::Upload(const TFileTransferRequest &ARequest)
{
    const QString &AFileName = ARequest.RemoteFile;
    const QString &ALocalFileName = ARequest.LocalFile;
    const QString localName = QFileInfo(ALocalFileName).fileName();
    DisplayText(u'>', strSC_4, localName);
    QFile source(ALocalFileName);
    if (!source.open(QIODevice::ReadOnly)) {
        FLastResponse = source.errorString();
        return DropBoxTransferResult(false, 0);
    }
    THttpRequest request = NewRequest(THost::Content, "/2/files/upload");
    request.AddHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.AddHeader("Content-Type", "text/plain; charset=dropbox-cors-hack");
    request.AddHeader("Dropbox-API-Arg", DropBoxApiArg({{QStringLiteral("path"), IncludeLeadingSlash(AFileName)},
                                                              {QStringLiteral("autorename"), false},
                                                              {QStringLiteral("mute"), false},
                                                              {QStringLiteral("mode"), QStringLiteral("overwrite")}}));
    // The body is read from the open file during Perform, so source has to live until that
    // returns; the size is given separately because the request holds no bytes to count.
    request.BodyDevice = &source;
    request.BodySize = source.size();
    const THttpResponse response = Perform(request);
    KeepStatus(response);
    DisplayText(u'<', strSC_5, localName);
    return DropBoxTransferResult(response.StatusCode == 200, response.StatusCode);
}
