/*
 * Finds, measures, dates and trims local files, with QFileInfo for the questions and one POSIX
 * call for setting a time. The helpers keep no state between calls, so an answer holds only for
 * the moment it was asked. NumberedFreeName relies on LocalNameTaken to see dangling links, and
 * StampLater compares through ClearMilliseconds.
 */
#include "engine/globals/OrvoGlobalsFiles.h"

#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/options/ovDataFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

QString GetServersFileName(bool Personal, bool ForceNew)
{
    const QString folder = Personal ? GetServersUserFolder() : GetServersCommonFolder();
    const QString config = folder + QStringLiteral("orvoftpsrvs.config");
    if (ForceNew || QFileInfo::exists(config))
        return config;
    return folder + QStringLiteral("orvoftpsrvs.bin");
}

QString GetMyDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        return documents;
    return IncludeTrailingDelimiter(QCoreApplication::applicationDirPath(), false);
}

bool LocalNameTaken(const QString &Path)
{
    const QFileInfo info(Path);
    // exists() follows a link and is false for a dangling one, so the link itself is asked about
    // as well.
    return info.exists() || info.isSymLink();
}

QString ResolvedPath(const QString &Path)
{
    QString rest;
    QFileInfo there(QDir::cleanPath(Path));
    // Climbs to the nearest part that exists and gathers the missing names: with only /home/ann
    // there, /home/ann/a/b leaves "/a/b" in rest. A dangling link stops the climb too; its
    // canonical path is empty, and so is the result.
    while (!there.exists() && !there.isSymLink() && !there.isRoot()) {
        rest = u'/' + there.fileName() + rest;
        there = QFileInfo(there.path());
    }
    const QString canonical = there.canonicalFilePath();
    // When the climb ends at the root, "/" + "/a" holds a double slash, which cleanPath takes out.
    return canonical.isEmpty() ? QString() : QDir::cleanPath(canonical + rest);
}

QString NumberedFreeName(const QString &Path)
{
    if (!LocalNameTaken(Path))
        return Path;
    // A dot file's name is all stem: ".bashrc (2)", not " (2).bashrc".
    const QString extension = ExtractFileNameNoExt(Path).isEmpty() ? QString() : ExtractFileExt(Path);
    const QString stem = Path.left(Path.size() - extension.size());
    QString free;
    // The text is empty at the first test, so "a (2).txt" is built before any name is looked up.
    // Nothing is created here: the name is free only until someone else takes it.
    for (int n = 2; free.isEmpty() || LocalNameTaken(free); ++n)
        free = stem + QStringLiteral(" (%1)").arg(n) + extension;
    return free;
}

qint64 GetFileSizeByName(const QString &Path)
{
    const QFileInfo info(Path);
    if (!info.exists() || info.isDir())
        return -1;
    return info.size();
}

TDateTime GetFileTimeStamp(const QString &Path)
{
    const QFileInfo info(Path);
    if (!info.exists())
        return Now();
    return QDateTimeToDateTime(info.lastModified());
}

int GetTimeZoneBias()
{
    // Qt counts the seconds east of UTC, hence the minus: two hours ahead is 7200, which gives
    // -120.
    return -QDateTime::currentDateTime().offsetFromUtc() / 60;
}

bool SetFileTimeStamp(const QString &Path, TDateTime Value)
{
    // By name: a file its owner may not write (a read-only download) takes its date too, and
    // nothing is opened. The access time stays.
    const qint64 milliseconds = DateTimeToQDateTime(Value).toMSecsSinceEpoch();
    // Division cuts toward zero, but tv_nsec may not be negative, so a time before 1970 with a
    // broken second goes one lower: -1500 ms gives -1 - 1 = -2 seconds and 500 ms left over.
    const qint64 seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
    timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(seconds);
    times[1].tv_nsec = long(milliseconds - seconds * 1000) * 1000000;
    // Flags of 0 follow a link, so the file it leads to gets the time.
    return ::utimensat(AT_FDCWD, QFile::encodeName(Path).constData(), times, 0) == 0;
}

TDateTime ClearMilliseconds(TDateTime Value)
{
    int hour, minute, second, msec;
    DecodeTime(Value, hour, minute, second, msec);
    return ComposeDateTime(DateOf(Value), EncodeTime(hour, minute, second, 0));
}

bool StampLater(TDateTime AStamp, TDateTime AOther)
{
    return ClearMilliseconds(AStamp) > ClearMilliseconds(AOther);
}

void ShrinkFolderToSize(const QString &Folder, qint64 Limit)
{
    const QDir folder(Folder);
    if (!folder.exists())
        return;
    // Links hold no space of their own and are left alone, as are sub-folders.
    QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    qint64 total = 0;
    for (const QFileInfo &info : files)
        total += info.size();
    if (total <= Limit)
        return;
    // Oldest first; files of the same time keep the order of the listing.
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    for (const QFileInfo &file : files) {
        if (total <= Limit)
            break;
        // The size as it is now: the file may have changed since it was listed.
        const QFileInfo now(file.absoluteFilePath());
        if (!now.exists() || now.isSymLink())
            continue;
        const qint64 size = now.size();
        // A file that cannot be removed stays in the total, so newer ones go instead until the
        // limit is met or the list ends.
        if (QFile::remove(now.absoluteFilePath()))
            total -= size;
    }
}
