#pragma once
// The lines of an FTP listing read by the name rule (UTF-8 when a line's bytes are valid UTF-8,
// else the code page of the commands), and the bytes of the names found in them kept, so that
// commands give the server back exactly the bytes it listed.
#include "engine/storage/ovRemoteListingText.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

class TIdFTPListItem;

class TListingNames
{
public:
    explicit TListingNames(unsigned ACodePage) : FCodePage(ACodePage) {}

    /// The next bytes of the listing as they arrive: the lines they finish are decoded and kept
    /// packed, so that a long listing's bytes need not be held whole.
    void Receive(QByteArrayView ABytes);
    /// The lines once every byte is in (the last one even without a line end).
    TRemoteListingText Finish();
    /// Receive and Finish on a whole listing.
    TRemoteListingText Lines(QByteArrayView ABytes);
    /// Keeps the bytes of a parsed entry's name (FtpRememberNameBytes).
    void RememberName(const TIdFTPListItem &AItem) const;

private:
    void AddLine(QByteArrayView ALine);

    unsigned FCodePage;
    TListingLineSplitter FSplitter;
    TRemoteListingText FLines;
    /// The lines holding other than ASCII, and whether they were UTF-8.
    QHash<QString, bool> FReadAsUtf8;
};
