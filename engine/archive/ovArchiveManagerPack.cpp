// Packing files and folders before an upload. Each run works in a private folder of its own
// inside the temporary folder, so no user's file is ever replaced, and a failed or stopped run
// removes that folder with whatever it held.
#include "engine/archive/ovArchiveManager.h"

#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/ovTempFiles.h"
#include "engine/globals/ovWaitDlgCancel.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/archive/CabWriter.h"
#include "platform/archive/GzipFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace {

struct TPackItem
{
    QString Name;  // inside the archive, "/" between folders
    QString DiskPath;
    bool Folder = false;
};

// The private folder of one run (mode 0700); removed with its content unless kept.
class TPackFolder
{
public:
    TPackFolder()
    {
        QByteArray pattern = QFile::encodeName(GetTempDirectory() + QStringLiteral("orvo-pack-XXXXXX"));
        if (!::mkdtemp(pattern.data()))
            throw EArchiveError(QStringLiteral("Cannot create a folder in \"%1\"").arg(GetTempDirectory()));
        FPath = QFile::decodeName(pattern) + QLatin1Char('/');
    }
    ~TPackFolder()
    {
        if (!FKept)
            QDir(FPath).removeRecursively();
    }
    TPackFolder(const TPackFolder &) = delete;
    TPackFolder &operator=(const TPackFolder &) = delete;

    const QString &Path() const { return FPath; }
    QString Keep(const QString &archive)
    {
        FKept = true;
        return archive;
    }

private:
    QString FPath;
    bool FKept = false;
};

// The folder and everything below it, in name order, named from `name` on. Links to folders are
// kept as empty folders (they are not followed); things other than files and folders are left out.
QList<TPackItem> folderItems(const QString &folder, const QString &name, const QString &skip)
{
    QList<TPackItem> items = {{name, folder, true}};
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        // Packing the temporary folder itself must not take in the archive being written.
        if ((info.absoluteFilePath() + QLatin1Char('/')).startsWith(skip))
            continue;
        if (info.isDir() || info.isFile())
            items.append({name + QLatin1Char('/') + base.relativeFilePath(info.absoluteFilePath()), info.absoluteFilePath(), info.isDir()});
    }
    std::sort(items.begin() + 1, items.end(), [](const TPackItem &a, const TPackItem &b) { return a.Name < b.Name; });
    return items;
}

qint64 totalSize(const QList<TPackItem> &items)
{
    qint64 total = 0;
    for (const TPackItem &item : items)
        total += item.Folder ? 0 : QFileInfo(item.DiskPath).size();
    return total;
}

int percent(qint64 part, qint64 whole)
{
    return whole > 0 ? static_cast<int>(part * 100 / whole) : 100;
}

bool writeZip(const QString &archive, const QList<TPackItem> &items, TArchiveProgress *progress)
{
    TArchiveWriter writer(archive, TArchiveWriter::TFormat::Zip);
    const qint64 total = totalSize(items);
    qint64 before = 0;
    for (const TPackItem &item : items) {
        if (item.Folder) {
            writer.AddFolder(item.Name, item.DiskPath);
            continue;
        }
        bool abort = false;
        const auto report = [&](qint64 done, qint64 size) {
            if (progress) {
                progress->ArchiveItemProgress(item.Name, item.DiskPath, percent(done, size), abort);
                progress->ArchiveProgress(percent(before + done, total), abort);
            }
            return !abort;
        };
        if (!writer.AddFile(item.Name, item.DiskPath, report))
            return false;
        const qint64 size = QFileInfo(item.DiskPath).size();
        // An empty file has no blocks: its end is still worth a report.
        if (size == 0 && !report(0, 0))
            return false;
        before += size;
    }
    writer.Close();
    return true;
}

void writeTar(const QString &archive, const QList<TPackItem> &items)
{
    TArchiveWriter writer(archive, TArchiveWriter::TFormat::Tar);
    for (const TPackItem &item : items) {
        if (item.Folder)
            writer.AddFolder(item.Name, item.DiskPath);
        else
            writer.AddFile(item.Name, item.DiskPath);
    }
    writer.Close();
}

bool writeCab(const QString &archive, const QList<TPackItem> &items, TArchiveProgress *progress)
{
    if (progress)
        progress->CabWriterStarted();
    TCabWriter writer;
    // A cabinet holds files only: empty folders are not kept.
    for (const TPackItem &item : items) {
        if (!item.Folder)
            writer.AddFile(item.DiskPath, QString(item.Name).replace(QLatin1Char('/'), QLatin1Char('\\')));
    }
    return writer.Write(archive, [progress] {
        bool abort = false;
        if (progress)
            progress->CabWriterProgress(abort);
        return !abort;
    });
}

// Writes `archive` of `kind` from the items; false when the progress handler stopped it.
bool pack(int kind, const QString &archive, const QList<TPackItem> &items, TArchiveProgress *progress)
{
    switch (kind) {
    case akZip:
        return writeZip(archive, items, progress);
    case akGzip:
        WriteGzipFile(items.first().DiskPath, archive, items.first().Name.toUtf8());
        return true;
    case akTar:
        writeTar(archive, items);
        return true;
    case akTarGzip: {
        // The tar in between sits in the private folder too, named like the archive without ".gz".
        const QString tar = archive.chopped(3);
        writeTar(tar, items);
        WriteGzipFile(tar, archive, ExtractFileName(tar).toUtf8());
        QFile::remove(tar);
        return true;
    }
    case akCab:
        return writeCab(archive, items, progress);
    default:
        throw Exception(strUnknownArchiveFormat);
    }
}

} // namespace

QString PackFiles(const QString &file, int kind, TArchiveProgress *progress)
{
    try {
        const QFileInfo info(file);
        if (kind < akZip || kind > akCab || !info.isFile())
            return QString();
        TPackFolder work;
        const QString archive = work.Path() + info.fileName() + QLatin1String(ArchiveExtensions[kind]);
        if (!pack(kind, archive, {{info.fileName(), info.absoluteFilePath(), false}}, progress))
            return QString();
        return work.Keep(archive);
    } catch (const std::exception &) {
        return QString();
    }
}

QString PackFolder(const QString &folder, int kind, TArchiveProgress *progress)
{
    try {
        QString path = folder;
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        const QFileInfo info(path);
        const QString name = info.fileName();
        if (kind == akGzip || kind < akZip || kind > akCab || name.isEmpty() || (!info.isDir() && !info.isFile()))
            return QString();
        TPackFolder work;
        const QString extension = QLatin1String(ArchiveExtensions[kind]);
        QString archive;
        QList<TPackItem> items;
        if (info.isDir()) {
            archive = work.Path() + name + extension;
            items = folderItems(info.absoluteFilePath(), name, work.Path());
        } else {
            archive = work.Path() + ExtractFileNameNoExt(name) + extension;
            items = {{name, info.absoluteFilePath(), false}};
        }
        if (!pack(kind, archive, items, progress) || WaitDialogCancelled)
            return QString();
        return work.Keep(archive);
    } catch (const std::exception &) {
        return QString();
    }
}
