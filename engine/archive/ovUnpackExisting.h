#pragma once
// What unpacking asks its caller. An unpacked file never replaces one of the user's without being
// told to, and never lands among the hidden files and folders of the home (~/.config, ~/.ssh,
// ~/.bashrc) without the user's yes: programs read their settings there and start from there at
// login, so an archive could bring in what runs next time.
#include <QString>
#include <QtGlobal>
#include <functional>

enum class TUnpackCollision { KeepBoth, Replace, Skip };

/// Asked with the taken path and the size of the complete unpacked file. Unset: keep both, the
/// new file under a numbered free name.
using TUnpackExisting = std::function<TUnpackCollision(const QString &ATakenPath, qint64 ANewSize)>;

/// Asked once for an archive, with the first path it would write among the hidden entries of the
/// home; the answer holds for the rest of the archive. True lets them in; unset: no, and those
/// entries are left out.
using TUnpackIntoHidden = std::function<bool(const QString &APath)>;

struct TUnpackQuestions
{
    TUnpackExisting Existing;
    TUnpackIntoHidden IntoHidden;
};

/// The path lies among the hidden files and folders of the home: its first part below the home
/// starts with ".". Links on the way are followed as far as the path exists.
bool IsHiddenPlaceOfHome(const QString &APath);
