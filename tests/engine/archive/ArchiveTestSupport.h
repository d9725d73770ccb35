#pragma once
// Trees of small files on disk, archives written entry by entry (names as hostile as wanted)
// and the standard archive tools, for the archive tests.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "tests/support/TestBytes.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

namespace archive_test {

inline void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(data), data.size());
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Bytes that do not compress away, so that multi-block paths are taken.
inline QByteArray noise(qint64 size, quint32 seed = 1)
{
    return PseudoRandomBytes(size, seed);
}

// Everything below `root`: "name/" for folders, "name -> target" for links, "name: <size> <hash>"
// for files, in name order.
inline QStringList listTree(const QString &root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString name = base.relativeFilePath(info.absoluteFilePath());
        if (info.isSymLink())
            lines.append(name + QStringLiteral(" -> ") + info.symLinkTarget());
        else if (info.isDir())
            lines.append(name + QLatin1Char('/'));
        else
            lines.append(QStringLiteral("%1: %2 %3").arg(name).arg(info.size()).arg(qHash(readFile(info.absoluteFilePath()))));
    }
    lines.sort();
    return lines;
}

// A tree with an empty folder, a nested file, a non-ASCII name and a file of several blocks.
inline void makeSampleTree(const QString &root)
{
    writeFile(root + QStringLiteral("/top.txt"), "top level\n");
    writeFile(root + QStringLiteral("/sub/deeper/n\u00E4me \u00FC\u20AC.txt"), "non-ASCII name\n");
    writeFile(root + QStringLiteral("/sub/blocks.bin"), noise(200 * 1024));
    writeFile(root + QStringLiteral("/sub/empty.txt"), QByteArray());
    QDir().mkpath(root + QStringLiteral("/empty folder"));
}

// The tree without its empty folders (what a cabinet keeps).
inline QStringList withoutEmptyFolders(const QStringList &tree)
{
    QStringList kept;
    for (const QString &line : tree) {
        const bool emptyFolder = line.endsWith(QLatin1Char('/'))
            && std::none_of(tree.begin(), tree.end(), [&line](const QString &other) {
                   return other != line && other.startsWith(line);
               });
        if (!emptyFolder)
            kept.append(line);
    }
    return kept;
}

// One entry of a hand-made archive.
struct RawEntry
{
    QByteArray Name;
    QByteArray Data;
    int Type = AE_IFREG;
    QByteArray LinkTarget;  // symbolic links
};

// Writes entries exactly as given with libarchive's writer: format "zip", "tar" (ustar), with an
// optional "gzip" filter.
inline void writeRawArchive(const QString &path, const QList<RawEntry> &entries, const char *format,
                            bool gzip = false)
{
    archive *writer = archive_write_new();
    archive_write_set_format_by_name(writer, format);
    if (gzip)
        archive_write_add_filter_gzip(writer);
    ASSERT_EQ(archive_write_open_filename(writer, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const RawEntry &raw : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, raw.Name.constData());
        archive_entry_set_filetype(entry, raw.Type);
        archive_entry_set_perm(entry, raw.Type == AE_IFDIR ? 0755 : 0644);
        archive_entry_set_size(entry, raw.Data.size());
        if (!raw.LinkTarget.isEmpty())
            archive_entry_set_symlink(entry, raw.LinkTarget.constData());
        EXPECT_EQ(archive_write_header(writer, entry), ARCHIVE_OK) << raw.Name.constData();
        if (!raw.Data.isEmpty())
            archive_write_data(writer, raw.Data.constData(), static_cast<size_t>(raw.Data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
}

// Runs a standard tool in `folder`; false when it is not installed.
inline bool runTool(const QString &folder, const QString &program, const QStringList &arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAll().toStdString();
    return true;
}

} // namespace archive_test
