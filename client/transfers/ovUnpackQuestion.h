#pragma once
// The question a worker sends when a file unpacked from a download meets a name already taken:
// the overwrite question of downloads, its answer turned into what the unpacking does; and the
// question before an archive writes among the hidden files and folders of the home.
#include <QtGlobal>

struct TUnpackHiddenMessage;
struct TUnpackNameMessage;

/// Asks unless the held answer holds for all; answers the TUnpackCollision in the low byte and
/// the answer to hold above it. Cancel, and every question nobody can see, keep both files.
qint64 AskUnpackCollision(const TUnpackNameMessage &AMessage);

/// Asks whether the archive's entries may go among the hidden files and folders of the home: 1
/// for yes, 0 for no. No is the default, and the answer of every question nobody can see.
qint64 AskUnpackIntoHidden(const TUnpackHiddenMessage &AMessage);
