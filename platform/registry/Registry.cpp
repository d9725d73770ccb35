/*
 * Keeps a current key path and applies typed reads and writes to it in a hive that is loaded on
 * first use. Opening a key stores only its path, and each operation looks the key up again.
 * Changes collect in the hive until CloseKey commits them, and opening another key, changing the
 * root and destruction all pass through CloseKey.
 */
#include "platform/registry/Registry.h"

namespace {

ERegistryException invalidType(const QString &name)
{
    return ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

bool allValid(const QStringList &path)
{
    for (const QString &name : path) {
        if (!RegistryKey::IsValidKeyName(name))
            return false;
    }
    return true;
}

} // namespace

TRegistry::~TRegistry()
{
    try {
        CloseKey();
    } catch (const ERegistryException &) {
        // Nobody is left to tell; callers that care call CloseKey themselves.
    }
}

RegistryHive &TRegistry::hive() const
{
    // Const methods may be the first to need the hive, so it is loaded here through a mutable
    // member.
    if (!FHive)
        FHive = std::make_unique<RegistryHive>(FRootKey);
    return *FHive;
}

void TRegistry::SetRootKey(HKEY root)
{
    if (root == FRootKey)
        return;
    // Must come before the reset, which would drop uncommitted changes. If the commit raises, the
    // old root and its hive stay in place.
    CloseKey();
    FHive.reset();
    FRootKey = root;
}

QStringList TRegistry::resolve(const QString &key) const
{
    const QStringList names = RegistryKey::SplitPath(key);
    // With "A\B" open, "C" gives A, B, C, while "\C" gives just C.
    if (key.startsWith(u'\\') || !FKeyOpen)
        return names;
    return FCurrentPath + names;
}

void TRegistry::setOpenKey(QStringList path, bool readOnly)
{
    FCurrentPath = std::move(path);
    FKeyOpen = true;
    FReadOnlyKey = readOnly;
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    // Resolved before CloseKey, which clears the path that relative names build on.
    const QStringList path = resolve(key);
    RegistryHive &h = hive();
    const bool exists = h.FindKey(path) != nullptr;
    // Tested before anything is closed, so a refused open leaves the current key open.
    if (!exists && (!canCreate || h.ReadOnly() || !allValid(path)))
        return false;
    CloseKey();
    // Made after the close, so the new key stays pending until the next CloseKey.
    if (!exists)
        h.CreateKey(path);
    setOpenKey(path, h.ReadOnly());
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
    const QStringList path = resolve(key);
    if (!hive().FindKey(path))
        return false;
    CloseKey();
    setOpenKey(path, true);
    return true;
}

void TRegistry::CloseKey()
{
    // The state is cleared before the commit, so no key is open afterwards even if Commit raises.
    // The changes then stay in the hive for a later try.
    FCurrentPath.clear();
    FKeyOpen = false;
    FReadOnlyKey = false;
    if (FHive && FHive->Modified())
        FHive->Commit();
}

bool TRegistry::CreateKey(const QString &key)
{
    const QStringList path = resolve(key);
    if (hive().ReadOnly() || !allValid(path))
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(key));
    // Creates the key without opening it; the current key stays as it was.
    hive().CreateKey(path);
    return true;
}

bool TRegistry::DeleteKey(const QString &key)
{
    // The read-only test comes first because the hive raises on such a deletion, while this method
    // answers false.
    return !hive().ReadOnly() && hive().DeleteKey(resolve(key));
}

bool TRegistry::KeyExists(const QString &key) const
{
    return hive().FindKey(resolve(key)) != nullptr;
}

QStringList TRegistry::GetKeyNames() const
{
    // With no key open the path is empty and finds the root key.
    const RegistryKey *key = hive().FindKey(FCurrentPath);
    return key ? key->KeyNames() : QStringList();
}

QStringList TRegistry::GetValueNames() const
{
    const RegistryKey *key = hive().FindKey(FCurrentPath);
    return key ? key->ValueNames() : QStringList();
}

// The result points into the hive's tree, which a commit replaces, so use it at once and do not
// keep it.
const RegistryValue *TRegistry::findValue(const QString &name) const
{
    const RegistryKey *key = hive().FindKey(FCurrentPath);
    return key ? key->FindValue(name) : nullptr;
}

bool TRegistry::ValueExists(const QString &name) const
{
    return findValue(name) != nullptr;
}

TRegDataType TRegistry::GetDataType(const QString &name) const
{
    const RegistryValue *value = findValue(name);
    return value ? value->DataType : rdUnknown;
}

QString TRegistry::ReadString(const QString &name) const
{
    const RegistryValue *value = findValue(name);
    if (!value)
        return QString();
    if (value->DataType != rdString)
        throw invalidType(name);
    return value->Text;
}

int TRegistry::ReadInteger(const QString &name) const
{
    const RegistryValue *value = findValue(name);
    if (!value)
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    if (value->DataType != rdInteger)
        throw invalidType(name);
    return static_cast<int>(value->Number);
}

bool TRegistry::ReadBool(const QString &name) const
{
    return ReadInteger(name) != 0;
}

void TRegistry::checkWritable(const QString &name) const
{
    // Two separate bars: the key was opened for reading only, or the whole hive is read-only.
    if (FReadOnlyKey || hive().ReadOnly())
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

void TRegistry::WriteString(const QString &name, const QString &value)
{
    checkWritable(name);
    RegistryValue stored;
    stored.Name = name;
    stored.DataType = rdString;
    stored.Text = value;
    hive().SetValue(FCurrentPath, stored);
}

void TRegistry::WriteInteger(const QString &name, int value)
{
    checkWritable(name);
    RegistryValue stored;
    stored.Name = name;
    stored.DataType = rdInteger;
    // Negative numbers are stored by their 32-bit pattern: -1 becomes 4294967295, and the cast in
    // ReadInteger turns it back into -1.
    stored.Number = static_cast<quint32>(value);
    hive().SetValue(FCurrentPath, stored);
}

void TRegistry::WriteBool(const QString &name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

bool TRegistry::DeleteValue(const QString &name)
{
    // Unlike the writes, a read-only key gives false here and raises nothing.
    return !FReadOnlyKey && !hive().ReadOnly() && hive().DeleteValue(FCurrentPath, name);
}
