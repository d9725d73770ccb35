#pragma once
// Typed access to the registry hives, one key at a time.
//
//   TRegistry Reg;                          // HKEY_CURRENT_USER
//   Reg.SetRootKey(HKEY_LOCAL_MACHINE);
//   if (Reg.OpenKeyReadOnly("\\Software\\Keltrix\\ORVO-FTP 10") && Reg.ValueExists("ActiveLanguage"))
//       language = Reg.ReadString("ActiveLanguage");
//
// A key path starting with "\" is taken from the root; any other is relative to the open key.
// Without an open key, value operations act on the root key. Names are compared without regard
// to case. Changes are written to the hive's file when the key is closed (CloseKey, OpenKey of
// another key, a change of root, destruction); only CloseKey, OpenKey and SetRootKey can report
// a failure, the destructor cannot. HKEY_LOCAL_MACHINE is read-only: its keys open, writes raise.
#include "platform/registry/RegistryHive.h"

#include <memory>

class TRegistry
{
public:
    TRegistry() = default;
    ~TRegistry();

    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    HKEY RootKey() const { return FRootKey; }
    // Closes the open key first.
    void SetRootKey(HKEY root);

    // The open key's path from the root, without a leading "\".
    QString CurrentPath() const { return FCurrentPath.join(u'\\'); }

    // Damage found while reading the root key's hive; see RegistryHive::LoadError.
    QString LoadError() const { return hive().LoadError(); }

    // Opens a key, creating it when CanCreate is set; false when it does not exist and cannot
    // be made (or the name is invalid).
    bool OpenKey(const QString &key, bool canCreate);
    // Opens an existing key for reading; writes through it raise.
    bool OpenKeyReadOnly(const QString &key);
    // Writes pending changes; raises ERegistryException when that fails.
    void CloseKey();

    // Raises ERegistryException ("Failed to create key ...") when the key cannot be made.
    bool CreateKey(const QString &key);
    // Deletes a key with all its sub-keys; false when it does not exist or cannot be deleted.
    bool DeleteKey(const QString &key);
    bool KeyExists(const QString &key) const;
    // The names of the sub-keys and of the values of the open key.
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;

    bool ValueExists(const QString &name) const;
    // rdUnknown when the value does not exist.
    TRegDataType GetDataType(const QString &name) const;

    // Reads raise ERegistryException "Invalid data type for 'Name'" when the stored value has
    // another type. A missing string reads as empty; a missing integer raises "Failed to get
    // data for 'Name'". A Boolean is an integer, True when not 0.
    QString ReadString(const QString &name) const;
    int ReadInteger(const QString &name) const;
    bool ReadBool(const QString &name) const;

    // Writes raise ERegistryException "Failed to set data for 'Name'" on a read-only key.
    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, int value);
    void WriteBool(const QString &name, bool value);
    bool DeleteValue(const QString &name);

private:
    RegistryHive &hive() const;
    QStringList resolve(const QString &key) const;
    const RegistryValue *findValue(const QString &name) const;
    void checkWritable(const QString &name) const;
    void setOpenKey(QStringList path, bool readOnly);

    HKEY FRootKey = HKEY_CURRENT_USER;
    mutable std::unique_ptr<RegistryHive> FHive; // read when first needed
    QStringList FCurrentPath;
    bool FKeyOpen = false;
    bool FReadOnlyKey = false;
};
