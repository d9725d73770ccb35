#pragma once
// Where the data connection writes a listing.
#include "engine/ftpstorage/ovRemoteFTPStorageListingNames.h"

#include <QIODevice>

/// Hands the listing's bytes to its names as they arrive: the lines are decoded and packed at
/// once, so that a long listing's bytes are never held whole.
class TListingStream : public QIODevice
{
public:
    explicit TListingStream(unsigned ACodePage);

    TListingNames &Names() { return FNames; }

protected:
    qint64 readData(char *AData, qint64 AMaxSize) override;
    qint64 writeData(const char *AData, qint64 ASize) override;

private:
    TListingNames FNames;
};
