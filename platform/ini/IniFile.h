#pragma once
// An ini file on disk (text form: IniFileText.h).
//
//   TIniFile Ini(GetUserDataFolder() + "fingerprints.ini", true);
//   const QString stored = Ini.ReadString("Default", host, QString());
//   Ini.WriteString("Default", host, fingerprint);
//   Ini.UpdateFile();
//
// The file is read when the object is made; a missing file is an empty one. Changes are kept in
// memory and written, replacing the file atomically, by UpdateFile (which raises
// EIniFileException on failure) or when the object is destroyed. A secret file is written with
// mode 0600. Comments of a file that is rewritten are not kept. When damage stopped the read,
// the next write first keeps the file as it was under the name FileName + ".damaged"; a file
// that could not be read at all is never written over.
#include "platform/ini/IniFileText.h"
#include "platform/ini/IniFiles.h"

class TIniFile : public TCustomIniFile
{
public:
    explicit TIniFile(const QString &fileName, bool secret = false);
    /// The ini of text, as if read from fileName (written there only when changed).
    TIniFile(const QString &fileName, const QByteArray &text, bool secret);
    ~TIniFile() override;

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const override;
    // Raises EIniFileException for a name or value that cannot be stored so that it reads back
    // the same: a line break or NUL anywhere, a "=" in the value name, blanks at the ends of a
    // name, a "]" in the section name.
    void WriteString(const QString &section, const QString &ident, const QString &value) override;
    QStringList ReadSection(const QString &section) const override;
    QStringList ReadSections() const override;
    bool SectionExists(const QString &section) const override;
    bool ValueExists(const QString &section, const QString &ident) const override;
    void EraseSection(const QString &section) override;
    void DeleteKey(const QString &section, const QString &ident) override;
    void UpdateFile() override;
    QString LoadError() const override { return FLoadError; }

private:
    void Parse(const QByteArray &data);

    bool FSecret;
    bool FModified = false;
    bool FReadFailed = false;
    QString FLoadError;
    QByteArray FDamagedData; // the file as read, while it still has to be kept
    IniSections FSections;
};
