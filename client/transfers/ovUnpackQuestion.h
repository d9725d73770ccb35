#pragma once
// The question a worker sends when a file unpacked from a download meets a name already taken:
// the overwrite question of downloads, its answer turned into what the unpacking does.
#include <QtGlobal>

struct TUnpackNameMessage;

/// Asks unless the held answer holds for all; answers the TUnpackCollision in the low byte and
/// the answer to hold above it. Cancel, and every question nobody can see, keep both files.
qint64 AskUnpackCollision(const TUnpackNameMessage &AMessage);
