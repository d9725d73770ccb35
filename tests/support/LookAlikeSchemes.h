#pragma once
// Schemes that only look like "sftp" or "ftp": a look-alike letter, an invisible or a blank
// character that is not ASCII, another sign, or other text in front. Every one of them must be
// refused wherever an address enters, with the message showing what was read.
#include <QString>

#include <vector>

struct TLookAlikeScheme
{
    QString Scheme;
    /// How the refusal names it.
    QString Shown;
};

inline const std::vector<TLookAlikeScheme> &LookAlikeSchemes()
{
    static const std::vector<TLookAlikeScheme> schemes = {
        {QStringLiteral("\u0455ftp"), QStringLiteral("<U+0455>ftp://")}, // Cyrillic dze
        {QStringLiteral("\u017Fftp"), QStringLiteral("<U+017F>ftp://")}, // long s, "s" when case-folded
        {QStringLiteral("\uFF53ftp"), QStringLiteral("<U+FF53>ftp://")}, // full width
        {QStringLiteral("s\u200Bftp"), QStringLiteral("s<U+200B>ftp://")}, // zero width space
        {QStringLiteral("s\u00ADftp"), QStringLiteral("s<U+00AD>ftp://")}, // soft hyphen
        {QStringLiteral("s\u200Aftp"), QStringLiteral("s<U+200A>ftp://")}, // hair space
        {QStringLiteral("s\u2009ftp"), QStringLiteral("s<U+2009>ftp://")}, // thin space
        {QStringLiteral("s\u202Fftp"), QStringLiteral("s<U+202F>ftp://")}, // narrow no-break space
        {QStringLiteral("s\u3000ftp"), QStringLiteral("s<U+3000>ftp://")}, // ideographic space
        {QStringLiteral("s\u00A0ftp"), QStringLiteral("s<U+00A0>ftp://")}, // no-break space
        {QStringLiteral("s\u2028ftp"), QStringLiteral("s<U+2028>ftp://")}, // line separator
        {QStringLiteral("s\u0085ftp"), QStringLiteral("s<U+0085>ftp://")}, // next line
        {QStringLiteral("\u00A0sftp"), QStringLiteral("<U+00A0>sftp://")}, // a blank in front that is no ASCII blank
        {QStringLiteral("s_ftp"), QStringLiteral("s_ftp://")},
        {QStringLiteral("see sftp"), QStringLiteral("see sftp://")},
        {QStringLiteral("2ftp"), QStringLiteral("2ftp://")},
    };
    return schemes;
}
