#pragma once
// The listed remote entries of a synchronisation as the comparison takes them. On a VMS server a
// file is compared by its name without ";version" (an upload makes a new version, so the version
// never matches a local name), and of the versions of a name in one folder only the newest takes
// part; the listed name, which a download asks for, is kept beside it.
#include "engine/tasks/ovSynchroCompare.h"

#include <QHash>
#include <QString>

#include <vector>

class TSynchroRemoteFiles
{
public:
    explicit TSynchroRemoteFiles(bool AVMS) : FVMS(AVMS) {}

    /// The name a file is compared by: on a VMS server without its version.
    QString ComparedName(const QString &AName) const;
    /// Adds AFile, whose Name is ComparedName of AListedName for a file (AListedName for a folder).
    void Add(TSynchroFile AFile, const QString &AListedName);

    const std::vector<TSynchroFile> &Files() const { return FFiles; }
    const QString &ListedName(size_t AIndex) const { return FListedNames[AIndex]; }

private:
    struct TNewest
    {
        size_t Index;
        int Version;
    };

    bool FVMS;
    std::vector<TSynchroFile> FFiles;
    std::vector<QString> FListedNames;
    QHash<QString, TNewest> FNewest; // by sub-path and compared name
};
