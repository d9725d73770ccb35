/*
 * Hands on the idents of the listing parsers as a list.
 */
#include "engine/ftpstorage/ovListingFormats.h"

#include "ftp/listing/IdFTPListParseBaseRegistry.h"

QStringList ListingFormatIdents()
{
    QStringList idents;
    GetListParserIdents(idents);
    return idents;
}
