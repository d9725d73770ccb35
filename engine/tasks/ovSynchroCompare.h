#pragma once
// The comparisons of a folder synchronisation over files already listed on both sides: which
// remote files are downloaded and which local files uploaded, by the rules of TSynchroOptions.
// The window's runs and the scheduled task's share them. Nothing here touches a widget, a server
// or the disk. Each side is indexed once, so a folder of 100,000 files compares in linear time.
#include "engine/tasks/ovTask.h"
#include "platform/core/DateTime.h"

#include <QString>

#include <vector>

/// One listed entry of either side.
struct TSynchroFile
{
    QString SubPath;       // below the start folder, "/"-separated with a trailing "/"; empty at the top
    QString Name;          // its name on its own side
    QString OtherName;     // the name a transfer gives it on the other side
    qint64 Size = 0;
    TDateTime Modified = 0; // as its side reports it: local time
    bool IsFolder = false;  // remote folders count only where an upload looks for a remote entry
};

/// A file left to transfer: its index in its side's list and the index of the file of the other
/// side it was compared with (-1 when the other side has none).
struct TSynchroTransfer
{
    int Index = -1;
    int Compared = -1;

    bool operator==(const TSynchroTransfer &) const = default;
};

/// The transfers left after a comparison, each in the order of its side's list.
struct TSynchroComparison
{
    std::vector<TSynchroTransfer> Downloads; // indexes into the remote files
    std::vector<TSynchroTransfer> Uploads;   // indexes into the local files
};

// Every run calls a pair up to date when every rule set holds: soByName the target's name equals
// the source's OtherName with its case, soByDate the target not older, soBySize the target not
// smaller (with soByDate too only where a run says so). Times count to the second.

/// The window's recursive run over whole trees. A remote file is looked for as the local file its
/// download writes (same sub-path, OtherName, names exact as the file system has them); a local
/// file as the remote entry its upload writes, a folder too; the first entry of a key counts.
/// soBySize counts only without soByDate.
TSynchroComparison CompareSynchroRecursive(const std::vector<TSynchroFile> &ALocal,
                                           const std::vector<TSynchroFile> &ARemote, TSynchroOptions AOptions);

/// The window's flat run over one folder each: a file is paired with the first entry of the
/// other side whose name equals its OtherName without regard to case (a remote folder only for
/// uploads); soBySize counts also with soByDate.
TSynchroComparison CompareSynchroFlat(const std::vector<TSynchroFile> &ALocal, const std::vector<TSynchroFile> &ARemote,
                                      TSynchroOptions AOptions);

/// A scheduled task's run over one folder each: a file is up to date when any entry of the other
/// side, file or folder on either side, whose name equals its OtherName ignoring ASCII case holds
/// the rules; soBySize counts only without soByDate. Compared is the first entry of that name.
TSynchroComparison CompareSynchroTaskFolder(const std::vector<TSynchroFile> &ALocal,
                                            const std::vector<TSynchroFile> &ARemote, TSynchroOptions AOptions);
