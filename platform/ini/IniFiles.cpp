/*
 * Numbers and Booleans are turned into text here and passed through the virtual ReadString and
 * WriteString, so a storage class supplies only strings.
 */
#include "platform/ini/IniFiles.h"

#include "platform/core/StrUtils.h"

int TCustomIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

void TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TCustomIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    // Goes through ReadInteger, so a stored "2" is true and text that is no number gives
    // defaultValue.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}
