#pragma once
// The settings of a registry key seen as an ini file: each section is a sub-key of the key
// (made when first written; the section "" is the key itself) and every value is a string
// value, Integers and Booleans included (see TCustomIniFile for the encodings).
//
//   TRegIniFile Ini("Software\\Keltrix\\ORVO-FTP 10");   // under HKEY_CURRENT_USER
//   g_MaxThreadsCount = Ini.ReadInteger("Settings", "g_MaxThreadsCount", g_MaxThreadsCount);
//
// Every read goes through the string reader: a stored value of another type (a DWORD) raises
// ERegistryException "Invalid data type for 'Name'", which ends a load that does not catch it.
// The hive is read when the object is made; changes are written by UpdateFile (which raises
// ERegistryException on failure) or when the object is destroyed.
#include "platform/ini/IniFiles.h"
#include "platform/registry/RegistryHive.h"

class TRegIniFile : public TCustomIniFile
{
public:
    // FileName: the key path below HKEY_CURRENT_USER.
    explicit TRegIniFile(const QString &fileName);
    ~TRegIniFile() override;

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const override;
    void WriteString(const QString &section, const QString &ident, const QString &value) override;
    QStringList ReadSection(const QString &section) const override;
    QStringList ReadSections() const override;
    bool SectionExists(const QString &section) const override;
    bool ValueExists(const QString &section, const QString &ident) const override;
    void EraseSection(const QString &section) override;
    void DeleteKey(const QString &section, const QString &ident) override;
    void UpdateFile() override;
    QString LoadError() const override { return FHive.LoadError(); }

private:
    QStringList sectionPath(const QString &section) const;
    const RegistryKey *sectionKey(const QString &section) const;

    RegistryHive FHive;
    QStringList FKeyPath;
};
