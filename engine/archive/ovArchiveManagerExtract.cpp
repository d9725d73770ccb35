// Unpacking zip, cab and tar archives entry by entry into a target folder.
#include "engine/archive/ovArchiveManagerSteps.h"

#include "engine/archive/ovArchiveManagerTarget.h"

#include <QFileInfo>

namespace {

// What differs between the formats; both callers fill it by position, so the order of the fields
// matters.
struct TExtractOptions
{
    // When off, or when an entry has no time, WriteFile gets -1 instead of a time.
    bool KeepDates = false;
    // Names lose every ":" (a drive letter, or a stream name of a Windows-made tar).
    bool DropColons = false;
};

void extractEntries(const QString &archive, TArchiveReader::TFormat format, const QString &targetFolder,
                    TExtractOptions options, const TUnpackQuestions &questions)
{
    TArchiveReader reader(archive, format);
    TArchiveTargetFolder target(targetFolder, questions);
    // Entry names and hard link targets both go through here, so a link finds its file under the
    // changed name: with DropColons, "c:/a.txt" becomes "c/a.txt" in both places.
    const auto nameOf = [&options, &target](QString name) {
        if (options.DropColons)
            name.remove(QLatin1Char(':'));
        return target.CheckedName(name);
    };
    TArchiveEntry entry;
    while (reader.Next(entry)) {
        if (entry.Name.isEmpty())
            continue;
        const QString path = nameOf(entry.Name);
        switch (entry.Kind) {
        case TArchiveEntryKind::Folder:
            target.MakeFolder(path);
            break;
        case TArchiveEntryKind::File:
            // The reader hands out the data of the current entry, so it has to be read before the
            // next call of Next.
            target.WriteFile(path, [&reader](char *buffer, qint64 size) { return reader.Read(buffer, size); },
                             options.KeepDates && entry.HasModTime ? entry.ModTime : -1);
            break;
        case TArchiveEntryKind::SymLink:
            target.AddLink(path, entry.LinkTarget);
            break;
        case TArchiveEntryKind::HardLink:
            target.CopyFile(path, nameOf(entry.LinkTarget));
            break;
        case TArchiveEntryKind::Other:
            // Devices, fifos and sockets have no place in a download folder.
            break;
        }
    }
    // Reached only when all entries went through; an exception skips it.
    target.Finish();
}

} // namespace

void ExtractTarArchive(const QString &archive, const TUnpackQuestions &questions)
{
    // Tar unpacks beside the archive, without dates and with colons removed.
    extractEntries(archive, TArchiveReader::TFormat::Tar, QFileInfo(archive).absolutePath(), {false, true}, questions);
}

void ExtractArchive(const QString &archive, TArchiveReader::TFormat format, const QString &targetFolder,
                    const TUnpackQuestions &questions)
{
    // Keeps the stored dates and leaves colons to CheckedName.
    extractEntries(archive, format, targetFolder, {true, false}, questions);
}
