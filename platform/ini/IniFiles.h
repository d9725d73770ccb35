#pragma once
// Settings stored as named values in named sections: the common face of the ini file
// (TIniFile) and of the registry-backed ini file (TRegIniFile), so that code can store its
// values in either.
//
// Encodings: an Integer is written in decimal and read as the stored text converted to a
// number, a missing value or text that is no number giving the default; a Boolean is written
// as "1" or "0" and read as an Integer that is True when not 0; strings are stored as they are.
#include "platform/core/Exception.h"

#include <QString>
#include <QStringList>

// A failed ini-file operation.
class EIniFileException : public Exception
{
public:
    using Exception::Exception;
};

class TCustomIniFile
{
public:
    explicit TCustomIniFile(QString fileName) : FFileName(std::move(fileName)) {}
    virtual ~TCustomIniFile() = default;

    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    const QString &FileName() const { return FFileName; }

    // Names of sections and values are compared without regard to case.
    virtual QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const = 0;
    virtual void WriteString(const QString &section, const QString &ident, const QString &value) = 0;

    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    void WriteInteger(const QString &section, const QString &ident, int value);
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    void WriteBool(const QString &section, const QString &ident, bool value);

    // The names of the values of a section, and the names of all sections.
    virtual QStringList ReadSection(const QString &section) const = 0;
    virtual QStringList ReadSections() const = 0;
    virtual bool SectionExists(const QString &section) const = 0;
    virtual bool ValueExists(const QString &section, const QString &ident) const = 0;
    virtual void EraseSection(const QString &section) = 0;
    virtual void DeleteKey(const QString &section, const QString &ident) = 0;

    // Writes the changes made so far; raises on failure. Destroying the object also writes
    // them, but can report no failure.
    virtual void UpdateFile() = 0;

    // Damage found while reading the stored values: the read stopped there and kept what came
    // before. Empty when everything was read.
    virtual QString LoadError() const = 0;

private:
    QString FFileName;
};
