/*
 * Builds the message for a failed count and its names, passing each name through a filter that
 * replaces unprintable characters and line separators with their code.
 */
#include "engine/script/ovScriptFailedFiles.h"

namespace {

bool ShownAsCode(char32_t AChar)
{
    const QChar::Category category = QChar::category(AChar);
    return !QChar::isPrint(AChar) || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

QString ShownName(const QString &AName)
{
    QString shown;
    // Walking UCS-4 code points keeps a surrogate pair whole; a newline comes out as <U+000A>,
    // zero-padded to four digits.
    for (const char32_t c : AName.toUcs4()) {
        if (ShownAsCode(c))
            shown += QStringLiteral("<U+%1>").arg(QString::number(c, 16).toUpper(), 4, u'0');
        else
            shown += QString::fromUcs4(&c, 1);
    }
    return shown;
}

} // namespace

QString FailedFilesText(int ACount, const QStringList &ANames)
{
    QString text = QStringLiteral("%1 file(s) failed").arg(ACount);
    if (ANames.isEmpty())
        return text;
    text += u':';
    for (const QString &name : ANames)
        text += QStringLiteral("\n  ") + ShownName(name);
    return text;
}
