#pragma once
// The Quick View folder, where downloaded files wait to be viewed or edited: made private to the
// user, and marked when Quick View made it, since only such a folder may be pruned. The user can
// point the setting at any folder, whose files are not the program's to delete.
#include <QString>

/// The per-user data folder + "QuickView/".
QString DefaultQuickViewFolder();

/// Makes AFolder (and the folders above it) when it is missing: the folder itself mode 0700,
/// holding the marker. The default folder gets mode 0700 also when it exists. False when the
/// folder neither exists nor can be made.
bool ForceQuickViewFolder(const QString &AFolder);

/// Whether AFolder is the default folder or holds the marker.
bool IsOwnQuickViewFolder(const QString &AFolder);

/// The folder Quick View puts its copies in: the setting's folder (the default one when it is
/// empty), unless that folder exists and is another user's or others can write to it, which
/// would show them every file viewed; then the default folder, and ARefused is set.
QString QuickViewFolderToUse(const QString &ASetting, bool &ARefused);

/// The marker: a sub-folder, which the pruning neither counts nor deletes.
inline constexpr char QuickViewMarkerName[] = ".orvo-quickview";
