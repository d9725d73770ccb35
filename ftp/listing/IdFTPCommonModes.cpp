/*
 * Tests whether a text starts like a Unix permission text, and builds such texts from mode
 * numbers. Decimal-written octal modes are first repacked into a bit mask, which then takes the
 * same path as an ordinary mode.
 */
#include "ftp/listing/IdFTPCommonModes.h"

#include "ftp/listing/IdFTPCommon.h"

namespace {

bool inSet(QChar ch, QStringView set)
{
    return !ch.isNull() && HasChar(set, ch);
}

} // namespace

bool LooksLikeUnixModeText(QStringView text, bool strict)
{
    // One type character and nine permission characters are needed; this also keeps indexes 0 to 9
    // valid below.
    if (text.size() <= 9)
        return false;
    if (strict) {
        if (!inSet(text[0], u"d-"))
            return false;
        for (qsizetype i = 1; i < 9; ++i)
            if (!inSet(text[i], u"tsrwx-"))
                return false;
        return inSet(text[9], u"tsrwx- ");
    }
    static constexpr QStringView sets[10] = {u"LD-BCPS+IMW", u"TSRWX-", u"TSRWX-A", u"TSRWX-L", u"TSRWX-H",
                                             u"TSRWX-", u"TSRWX-YL", u"TSRWX-A", u"TSRWX-", u"TSRWX-"};
    // The sets hold capitals only, so each character is raised first; the strict test above
    // compares letter case as it stands.
    for (qsizetype i = 0; i < 10; ++i)
        if (!inSet(UpperChar(text[i]), sets[i]))
            return false;
    return true;
}

QChar ModeBitChar(int bit, QChar letter, int mode)
{
    return (mode & bit) != 0 ? letter : QChar(u'-');
}

QChar ModeBitsChar(int bit1, int bit2, QChar letter1, QChar letter2, int mode)
{
    // The first bit wins: with both 2048 and 64 set the user's place shows "s", and the "x" is
    // hidden.
    if ((mode & bit1) != 0)
        return letter1;
    return (mode & bit2) != 0 ? letter2 : QChar(u'-');
}

QString ModeToPermissionText(int mode)
{
    const QChar chars[9] = {
        ModeBitChar(256, u'r', mode), ModeBitChar(128, u'w', mode), ModeBitsChar(2048, 64, u's', u'x', mode),
        ModeBitChar(32, u'r', mode),  ModeBitChar(16, u'w', mode),  ModeBitsChar(1024, 8, u's', u'x', mode),
        ModeBitChar(4, u'r', mode),   ModeBitChar(2, u'w', mode),   ModeBitsChar(512, 1, u't', u'x', mode),
    };
    return QString(chars, 9);
}

QString OctalModeNumberToPermissionText(int number)
{
    // Decimal digits are taken apart as octal ones: 4755 gives 4, 7, 5 and 5. The mask keeps each
    // within three bits, so the shifted groups cannot overlap.
    const int special = (number / 1000) & 7;
    const int user = ((number % 1000) / 100) & 7;
    const int group = ((number % 100) / 10) & 7;
    const int other = (number % 10) & 7;
    int mode = 0;
    if (special & 4)
        mode |= 2048;
    if (special & 2)
        mode |= 1024;
    if (special & 1)
        mode |= 512;
    // For 4755 this adds 448, 40 and 5 to 2048, and the text becomes "rwsr-xr-x".
    mode |= user << 6 | group << 3 | other;
    return ModeToPermissionText(mode);
}
