// Listing detection and parsing on arbitrary input: every call must end, stay inside its
// buffers and raise nothing but a conversion error (a date that does not exist).
//
// Input: byte 0 holds the flags (bit 0 details, bit 1 the first line is the system text),
// byte 1 picks a registered parser for a named parse; the rest is the listing in UTF-8.
#include "ftp/listing/IdFTPCommonClock.h"
#include "ftp/listing/IdFTPListParseBaseRegistry.h"
#include "platform/core/Exception.h"

#include <QDateTime>
#include <QTimeZone>
#include <cstddef>
#include <cstdint>

namespace {

// A fixed moment keeps every run reproducible.
class FixedClock : public TIdListingClock
{
public:
    TDateTime Now() const override { return 46368.625; } // 2026-12-13 15:00
    TDateTime LocalToUTC(TDateTime local) const override { return local; }
    TDateTime UTCToLocal(TDateTime utc) const override { return utc; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FixedClock clock;
    SetListingClock(&clock);
    if (size < 2)
        return 0;
    const bool details = (data[0] & 1) != 0;
    const bool withSystem = (data[0] & 2) != 0;
    const TIdFTPRegParseList &registry = ListParserRegistry();
    const TIdFTPListParseClass named = registry.Items(data[1] % registry.Count());

    QStringList listing = QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2))
                              .split(u'\n');
    for (QString &line : listing)
        if (line.endsWith(u'\r'))
            line.chop(1);
    const QString system = withSystem && !listing.isEmpty() ? listing.takeFirst() : QString();

    TIdFTPListItems items;
    QString ident;
    TIdFTPListParseClass parser = nullptr;
    try {
        registry.CheckListParseCapa(listing, items, ident, parser, system, details);
    } catch (const EConvertError &) {
    }
    try {
        registry.ParseListing(listing, items, named->GetIdent());
    } catch (const EConvertError &) {
    }
    return 0;
}
