/*
 * Packs three permission triplets into one 32-bit word, ten bits each. A triplet made of known
 * letters becomes an index into a shared table of ready strings, so entries need no string of
 * their own for it. Other text goes into the entry's optional texts, and a reserved code records
 * that. Get and Set must therefore be given the texts object of the same entry.
 */
#include "ftp/listing/IdFTPListPermissionTriplets.h"

#include <array>

namespace {

// The letters a triplet is made of; three of them give 1000 codes after the empty one.
constexpr char16_t kLetters[] = u"-rwxsStTlL";
constexpr int kLetterCount = 10;
// 1001 slots, so the highest code is 1000. That fits in ten bits and stays clear of 1023, the
// reserved code.
constexpr int kTableSize = 1 + kLetterCount * kLetterCount * kLetterCount;

int letterIndex(QChar ch)
{
    for (int i = 0; i < kLetterCount; ++i)
        if (ch == kLetters[i])
            return i;
    return -1;
}

// 0 for the empty text, the triplet's code, or -1 when it has no code.
int codeOf(QStringView text)
{
    if (text.isEmpty())
        return 0;
    if (text.size() != 3)
        return -1;
    int code = 0;
    for (QChar ch : text) {
        const int index = letterIndex(ch);
        if (index < 0)
            return -1;
        // The letters act as decimal digits: "rwx" has the indexes 1, 2 and 3, which makes 123,
        // and the returned code is 124.
        code = code * kLetterCount + index;
    }
    return 1 + code;
}

const std::array<QString, kTableSize> &tripletTable()
{
    static const std::array<QString, kTableSize> table = [] {
        std::array<QString, kTableSize> texts;
        for (int code = 0; code + 1 < kTableSize; ++code) {
            // The reverse of codeOf: 123 splits into 1, 2 and 3 again. The array has no
            // terminating zero, hence the explicit length in the call below.
            const char16_t triplet[] = {kLetters[code / 100], kLetters[code / 10 % 10], kLetters[code % 10]};
            texts[static_cast<size_t>(code) + 1] = QString::fromUtf16(triplet, 3);
        }
        return texts;
    }();
    return table;
}

TIdItemText textKey(TIdPermissionTriplets::TWho who)
{
    switch (who) {
    case TIdPermissionTriplets::Owner:
        return TIdItemText::UnixOwnerPermissions;
    case TIdPermissionTriplets::Group:
        return TIdItemText::UnixGroupPermissions;
    case TIdPermissionTriplets::Other:
        break;
    }
    return TIdItemText::UnixOtherPermissions;
}

} // namespace

const QString &TIdPermissionTriplets::Get(TWho who, const TIdFTPListItemTexts &texts) const
{
    const quint32 code = Code(who);
    return code == kElsewhere ? texts.Text(textKey(who)) : tripletTable()[code];
}

void TIdPermissionTriplets::Set(TWho who, QStringView value, TIdFTPListItemTexts &texts)
{
    const int code = codeOf(value);
    if (code < 0) {
        Set(who, value.toString(), texts);
        return;
    }
    // Clears the text of the earlier value, which would otherwise stay behind unused once a code
    // replaces it.
    if (Code(who) == kElsewhere)
        texts.SetText(textKey(who), QString());
    SetCode(who, static_cast<quint32>(code));
}

void TIdPermissionTriplets::Set(TWho who, const QString &value, TIdFTPListItemTexts &texts)
{
    // The two overloads hand over to each other but cannot loop: this one passes on only text that
    // has a code, the other only text that has none.
    if (codeOf(value) >= 0) {
        Set(who, QStringView(value), texts);
        return;
    }
    texts.SetText(textKey(who), value);
    SetCode(who, kElsewhere);
}

void TIdPermissionTriplets::SetCode(TWho who, quint32 code)
{
    FCodes = (FCodes & ~(kMask << (who * kBits))) | (code << (who * kBits));
}
