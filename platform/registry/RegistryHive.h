#pragma once
// A registry hive kept in one text file (see RegistryText.h).
//
// Where the hives live:
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/Keltrix/ORVO-FTP 10/registry.reg
//                       ($XDG_CONFIG_HOME defaults to ~/.config)
//   HKEY_LOCAL_MACHINE  /etc/Keltrix/ORVO-FTP 10/registry.reg, read-only to the programs
// The environment variables ORVO_REGISTRY_HKCU and ORVO_REGISTRY_HKLM, when set, name the
// folder that holds "registry.reg" instead.
//
// A hive object reads its file once, when it is made. Changes apply to it at once and are
// remembered until Commit, which, holding an exclusive lock on "registry.reg.lock" beside the
// file, reads the file again, applies the remembered changes to what it finds and replaces the
// file atomically (mode 0600: the hive holds enciphered passwords). So two processes that change
// different values both keep theirs, and no reader ever sees a half-written file.
#include "platform/core/Exception.h"
#include "platform/registry/RegistryKey.h"

#include <QString>
#include <QStringList>

#include <vector>

// The root keys the programs use.
enum HKEY { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// A failed registry operation, or a value read with the wrong type.
class ERegistryException : public Exception
{
public:
    using Exception::Exception;
};

class RegistryHive
{
public:
    // The hive of a root key, read from its file.
    explicit RegistryHive(HKEY root);
    // The hive in FileName; for tests and tools.
    RegistryHive(QString fileName, bool readOnly);

    RegistryHive(const RegistryHive &) = delete;
    RegistryHive &operator=(const RegistryHive &) = delete;

    // The file of a root key, from the environment as described above.
    static QString FileNameOf(HKEY root);

    const QString &FileName() const { return FFileName; }
    bool ReadOnly() const { return FReadOnly; }

    // What went wrong at the last read of the file (at creation or at Commit): damage, where
    // the read stopped keeping everything before it, or a file that could not be read. Empty
    // when the whole file was read.
    const QString &LoadError() const { return FLoadError; }

    // Null when the key does not exist.
    const RegistryKey *FindKey(const QStringList &path) const;

    // Changes. Each raises ERegistryException on a read-only hive or an invalid key name, and
    // creates the missing keys along the path.
    void SetValue(const QStringList &path, const RegistryValue &value);
    bool DeleteValue(const QStringList &path, const QString &name);
    void CreateKey(const QStringList &path);
    // Deletes a key with everything below it; the root cannot be deleted.
    bool DeleteKey(const QStringList &path);

    bool Modified() const { return !FChanges.empty(); }

    // Writes the changes into the file as described above. A file found damaged is first kept
    // aside (platform/core/DamagedFile.h). Raises ERegistryException when the file cannot be read
    // or written; the changes then stay pending.
    void Commit();

    // A writable hive whose file fails to load (damaged or unreadable) moves the file aside when
    // it is made, and what was read before the damage becomes the new file. The message about the
    // last file kept so in this process, for the user; taking it clears it.
    static QString TakeKeptDamage();

private:
    struct Change
    {
        enum Kind { SetValue, DeleteValue, CreateKey, DeleteKey } What;
        QStringList Path;
        RegistryValue Value; // SetValue: the value; DeleteValue: its name
    };

    static bool apply(RegistryKey &root, const Change &change);
    bool record(Change change);
    void load();

    QString FFileName;
    bool FReadOnly;
    QString FLoadError;
    RegistryKey FRoot;
    std::vector<Change> FChanges;
};
