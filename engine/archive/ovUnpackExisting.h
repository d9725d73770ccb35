#pragma once
// What unpacking does with a name that is already taken in the target folder: an unpacked file
// never replaces one of the user's without being told to.
#include <QString>
#include <QtGlobal>
#include <functional>

enum class TUnpackCollision { KeepBoth, Replace, Skip };

/// Asked with the taken path and the size of the complete unpacked file. Unset: keep both, the
/// new file under a numbered free name.
using TUnpackExisting = std::function<TUnpackCollision(const QString &ATakenPath, qint64 ANewSize)>;
