/*
 * A write-only, unbuffered device, so each block written reaches the line splitter before the
 * write returns; reading always fails.
 */
#include "engine/ftpstorage/ovRemoteFTPStorageListingStream.h"

TListingStream::TListingStream(unsigned ACodePage) : FNames(ACodePage)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TListingStream::readData(char *, qint64)
{
    return -1;
}

qint64 TListingStream::writeData(const char *AData, qint64 ASize)
{
    FNames.Receive(QByteArrayView(AData, ASize));
    return ASize;
}
