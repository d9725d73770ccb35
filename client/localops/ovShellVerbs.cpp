/*
 * Turns names picked in a folder into clipboard contents, local copies or D-Bus calls.
 * InvokeShellVerb joins the folder and names into paths, drops those that do not exist, and hands
 * the rest to one helper per verb. Copy and Cut end at the clipboard; Paste reads the clipboard
 * back and copies recursively on the calling thread; Properties and ShowFoldersInFileManager share
 * one fire-and-forget message to the file manager.
 */
#include "client/localops/ovShellVerbs.h"

#include "client/mainform/ovMainForm.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/ui/OrvoGlobalsClipboard.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {

// Serves as both the service and the interface name in the call.
const char *const FileManagerService = "org.freedesktop.FileManager1";
const char *const FileManagerPath = "/org/freedesktop/FileManager1";

QStringList FileUris(const QStringList &APaths)
{
    QStringList uris;
    for (const QString &path : APaths)
        uris << QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
    return uris;
}

// The call goes out without waiting: with no file manager the error reply is dropped.
void CallFileManager(const char *AMethod, const QStringList &APaths)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (APaths.isEmpty() || !bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(FileManagerService), QLatin1String(FileManagerPath),
                                                       QLatin1String(FileManagerService), QLatin1String(AMethod));
    // The interface's methods take an array of URIs and then a startup id, in this order.
    call << FileUris(APaths) << QString();
    bus.send(call);
}

void PutFilesOnClipboard(const QStringList &APaths, bool ACut)
{
    QList<QUrl> urls;
    QByteArray marker = ACut ? QByteArrayLiteral("cut") : QByteArrayLiteral("copy");
    for (const QString &path : APaths) {
        urls << QUrl::fromLocalFile(path);
        marker += '\n' + urls.last().toEncoded();
    }
    auto *data = new QMimeData;
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), marker);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

// exists() follows links and is false for a link whose target is gone; the second test lets such a
// link count as present.
bool LocalPathExists(const QFileInfo &AInfo)
{
    return AInfo.exists() || AInfo.isSymLink();
}

// Copies ASource to ATarget, which does not exist: a link as a link, a folder with all it holds
// (links inside copied as links, never entered).
bool CopyLocalObject(const QFileInfo &ASource, const QString &ATarget)
{
    // Tested before isDir(), which follows links and would send a link to a folder into the
    // recursion. symLinkTarget() gives an absolute path, so the copy of a relative link is
    // absolute.
    if (ASource.isSymLink())
        return QFile::link(ASource.symLinkTarget(), ATarget);
    if (!ASource.isDir())
        return QFile::copy(ASource.filePath(), ATarget);
    if (!QDir().mkdir(ATarget))
        return false;
    bool copied = true;
    const QFileInfoList entries =
        QDir(ASource.filePath()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The recursive call stands left of &&, so the remaining entries are still copied after one
    // has failed, while the result stays false.
    for (const QFileInfo &entry : entries)
        copied = CopyLocalObject(entry, ATarget + u'/' + entry.fileName()) && copied;
    return copied;
}

void PasteClipboardFiles(TfrmFTPTrakonMain &AWindow, const QString &AFolder)
{
    // Canonical, so that a folder reached through a link is still recognised in the check against
    // its own source.
    const QString into = QFileInfo(AFolder).canonicalFilePath();
    for (const QString &file : GetClipboardFiles()) {
        const QFileInfo source(file);
        if (!LocalPathExists(source))
            continue;
        const QString target = AFolder + u'/' + source.fileName();
        if (LocalPathExists(QFileInfo(target))) {
            AWindow.AddSimpleLogEvent(
                FormatText(MainText("IDS_PasteNameExists", "%s already exists; it was not pasted."), {target}));
            continue;
        }
        // A folder pasted into itself would copy without end.
        const QString from = source.canonicalFilePath();
        // The added slash keeps the comparison to whole names: with "/a/b" as source, "/a/b/c" is
        // refused but "/a/bc" is not.
        if (source.isDir() && !source.isSymLink() && (into == from || into.startsWith(from + u'/')))
            continue;
        CopyLocalObject(source, target);
    }
}

} // namespace

void InvokeShellVerb(TfrmFTPTrakonMain &AWindow, const QString &AFolder, const QStringList &ANames, TShellVerb AVerb)
{
    if (ANames.isEmpty() || !QFileInfo(AFolder).isDir())
        return;
    const QString folder = AFolder.endsWith(u'/') ? AFolder : AFolder + u'/';
    QStringList paths;
    for (const QString &name : ANames) {
        // An empty name would yield the folder itself, which exists and would pass the test.
        if (!name.isEmpty() && LocalPathExists(QFileInfo(folder + name)))
            paths << QDir::cleanPath(folder + name);
    }
    if (paths.isEmpty())
        return;
    switch (AVerb) {
    case TShellVerb::Copy:
    case TShellVerb::Cut:
        PutFilesOnClipboard(paths, AVerb == TShellVerb::Cut);
        break;
    case TShellVerb::Paste:
        // Paste looks at the first surviving path alone; a link to a folder is accepted, since
        // isDir() follows it.
        if (QFileInfo(paths.first()).isDir())
            PasteClipboardFiles(AWindow, paths.first());
        break;
    case TShellVerb::Properties:
        CallFileManager("ShowItemProperties", paths);
        break;
    }
}

void ShowFoldersInFileManager(const QStringList &AFolders)
{
    CallFileManager("ShowFolders", AFolders);
}
