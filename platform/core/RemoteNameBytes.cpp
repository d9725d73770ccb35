/*
 * Checks bytes for well-formed UTF-8 and keeps the original bytes of names whose text does not
 * encode back to them. The table holds only those exceptions, so a name that is not found needs no
 * special bytes. One read-write lock guards it: lookups run side by side, and Remember excludes
 * them.
 */
#include "platform/core/RemoteNameBytes.h"

namespace {

// A bound on the memory of a program that lists huge folders: past it the names start afresh
// (a name listed again is kept again).
constexpr qsizetype kMaxKeptNames = 200000;

} // namespace

bool IsMultiByteUtf8(const QByteArray &bytes)
{
    bool multi = false;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t value = 0, minimum = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, value = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, value = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, value = c & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra and must lie inside the array.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (p[i + k] & 0x3F);
        }
        // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80. C3 A9 decodes to
        // 0xE9 and passes.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        multi = true;
        i += extra + 1;
    }
    return multi;
}

bool IsValidUtf8(const QByteArray &bytes)
{
    // Plain ASCII has to be answered here, since IsMultiByteUtf8 returns false for it; the first
    // high byte hands over the whole check.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return IsMultiByteUtf8(bytes);
    return true;
}

void TKeptNameBytes::Remember(const QString &AName, const QByteArray &ABytes, const QByteArray &AEncoded)
{
    QWriteLocker lock(&FLock);
    if (ABytes == AEncoded) {
        FBytes.remove(AName);
        return;
    }
    // A full table is emptied at once, not trimmed by age.
    if (FBytes.size() >= kMaxKeptNames)
        FBytes.clear();
    FBytes.insert(AName, ABytes);
}

std::optional<QByteArray> TKeptNameBytes::Find(const QString &AName) const
{
    QReadLocker lock(&FLock);
    const auto found = FBytes.constFind(AName);
    if (found == FBytes.constEnd())
        return std::nullopt;
    return found.value();
}

bool TKeptNameBytes::IsEmpty() const
{
    QReadLocker lock(&FLock);
    return FBytes.isEmpty();
}
