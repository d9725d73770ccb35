#pragma once
// The listing formats a site can be set to, for the windows: they choose among them without
// reaching into the FTP layer.
#include <QStringList>

/// The idents of the listing parsers, in detection order.
QStringList ListingFormatIdents();
