#pragma once
// Taking over the sites of an older installed version: while the personal sites file does not
// exist, the same file of versions 9 down to 4 (their data folders named like ours with the
// older number) is offered, and copied into place when the user accepts.
#include <QString>

struct TOldSitesFile
{
    QString FileName; // empty: nothing to offer
    int Version = 0;
};

/// The newest older sites file for APersonalFile (the personal sites file's path); nothing when
/// that file exists or no older one does.
TOldSitesFile FindOldSitesFile(const QString &APersonalFile);

/// Copies AOldFile to ATarget, made new with mode 0600; an existing ATarget is never replaced.
/// False when nothing was copied (a partly written copy is removed).
bool CopyOldSitesFile(const QString &AOldFile, const QString &ATarget);
