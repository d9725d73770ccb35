/*
 * Presents one key under HKEY_CURRENT_USER as an ini file, with sections as key paths below it.
 * Reads and changes work on the hive's copy in memory, and UpdateFile commits the changes, at the
 * latest from the destructor.
 */
#include "platform/registry/RegIniFile.h"

TRegIniFile::TRegIniFile(const QString &fileName)
    : TCustomIniFile(fileName), FHive(HKEY_CURRENT_USER), FKeyPath(RegistryKey::SplitPath(fileName))
{
}

TRegIniFile::~TRegIniFile()
{
    try {
        // Members outlive the destructor's body, so FHive can still commit here. An exception must
        // not leave a destructor, hence the catch.
        UpdateFile();
    } catch (const ERegistryException &) {
        // Nobody is left to tell; callers that care call UpdateFile themselves.
    }
}

QStringList TRegIniFile::sectionPath(const QString &section) const
{
    return FKeyPath + RegistryKey::SplitPath(section);
}

// Null when the section does not exist; looking it up does not create it.
const RegistryKey *TRegIniFile::sectionKey(const QString &section) const
{
    return FHive.FindKey(sectionPath(section));
}

QString TRegIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const RegistryKey *key = sectionKey(section);
    const RegistryValue *value = key ? key->FindValue(ident) : nullptr;
    // A missing section and a missing value both give the default, but a value of another type
    // raises.
    if (!value)
        return defaultValue;
    if (value->DataType != rdString)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(ident));
    return value->Text;
}

void TRegIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    RegistryValue stored;
    stored.Name = ident;
    stored.DataType = rdString;
    stored.Text = value;
    FHive.SetValue(sectionPath(section), stored);
}

QStringList TRegIniFile::ReadSection(const QString &section) const
{
    const RegistryKey *key = sectionKey(section);
    return key ? key->ValueNames() : QStringList();
}

QStringList TRegIniFile::ReadSections() const
{
    // The empty section is the key itself, so its sub-keys are the sections.
    const RegistryKey *key = sectionKey(QString());
    return key ? key->KeyNames() : QStringList();
}

bool TRegIniFile::SectionExists(const QString &section) const
{
    return sectionKey(section) != nullptr;
}

bool TRegIniFile::ValueExists(const QString &section, const QString &ident) const
{
    const RegistryKey *key = sectionKey(section);
    return key && key->FindValue(ident);
}

void TRegIniFile::EraseSection(const QString &section)
{
    // An empty section name would delete the whole key with all its sections.
    FHive.DeleteKey(sectionPath(section));
}

void TRegIniFile::DeleteKey(const QString &section, const QString &ident)
{
    FHive.DeleteValue(sectionPath(section), ident);
}

void TRegIniFile::UpdateFile()
{
    FHive.Commit();
}
