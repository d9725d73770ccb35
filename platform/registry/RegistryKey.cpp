/*
 * Looks up, changes and lists the values and sub-keys of one key through two maps whose index is
 * the case-folded name, while the spelling to show is kept in the stored value or key. Each
 * sub-key is owned by its parent's map, so removing an entry frees the whole tree below it. Paths
 * are walked one name at a time from the key they are asked of.
 */
#include "platform/registry/RegistryKey.h"

#include "platform/registry/RegistryText.h"

const RegistryValue *RegistryKey::FindValue(const QString &name) const
{
    const auto it = FValues.find(fold(name));
    return it == FValues.end() ? nullptr : &it->second;
}

void RegistryKey::SetValue(const RegistryValue &value)
{
    // When the folded name exists already, try_emplace changes nothing. With "Flags" stored,
    // setting "FLAGS" replaces type and data, but the name stays "Flags".
    auto [it, inserted] = FValues.try_emplace(fold(value.Name), value);
    if (!inserted) {
        // The stored spelling of the name stays.
        const QString name = it->second.Name;
        it->second = value;
        it->second.Name = name;
    }
}

bool RegistryKey::DeleteValue(const QString &name)
{
    return FValues.erase(fold(name)) > 0;
}

QStringList RegistryKey::ValueNames() const
{
    QStringList names;
    for (const auto &[folded, value] : FValues)
        names.append(value.Name);
    return names;
}

RegistryKey *RegistryKey::FindKey(const QString &name) const
{
    const auto it = FKeys.find(fold(name));
    return it == FKeys.end() ? nullptr : it->second.get();
}

RegistryKey *RegistryKey::FindPath(const QStringList &path)
{
    RegistryKey *key = this;
    // An empty path runs no step and gives this key itself.
    for (const QString &name : path) {
        key = key->FindKey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

const RegistryKey *RegistryKey::FindPath(const QStringList &path) const
{
    // The cast is harmless because the other overload only looks keys up and changes nothing.
    return const_cast<RegistryKey *>(this)->FindPath(path);
}

RegistryKey *RegistryKey::CreatePath(const QStringList &path)
{
    RegistryKey *key = this;
    for (const QString &name : path) {
        // The index operator adds an empty slot for a new name, which must be filled before the
        // walk goes on. Names are not checked here; callers use IsValidKeyName first.
        auto &slot = key->FKeys[fold(name)];
        if (!slot)
            slot = std::make_unique<RegistryKey>(name);
        key = slot.get();
    }
    return key;
}

bool RegistryKey::DeleteKey(const QString &name)
{
    // Pointers obtained earlier to this sub-key or to keys below it dangle afterwards.
    return FKeys.erase(fold(name)) > 0;
}

QStringList RegistryKey::KeyNames() const
{
    QStringList names;
    for (const auto &[folded, key] : FKeys)
        names.append(key->FName);
    return names;
}

bool RegistryKey::IsValidKeyName(const QString &name)
{
    if (name.isEmpty() || name.size() > 255 || name.contains(u'\\'))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (RegistryText::NeedsEscape(name, i))
            return false;
    }
    return true;
}
