#pragma once
// The lines of an FTP listing read by the name rule (UTF-8 when a line's bytes are valid UTF-8,
// else the code page of the commands), and the bytes of the names found in them kept, so that
// commands give the server back exactly the bytes it listed.
#include "engine/storage/ovRemoteListingText.h"

#include <QByteArray>
#include <QStringList>

#include <utility>
#include <vector>

class TIdFTPListItem;

class TListingNames
{
public:
    explicit TListingNames(unsigned ACodePage) : FCodePage(ACodePage) {}

    /// The next bytes of the listing as they arrive: the lines they finish are decoded and kept
    /// packed, so that a long listing's bytes need not be held whole.
    void Receive(QByteArrayView ABytes);
    /// The lines once every byte is in (the last one even without a line end). The names keep
    /// them too, to find the lines of the parsed entries.
    TRemoteListingText Finish();
    /// Receive and Finish on a whole listing.
    TRemoteListingText Lines(QByteArrayView ABytes);
    /// Keeps the bytes of a parsed entry's name (FtpRememberNameBytes); after Finish. Lines
    /// asked for in listing order are unpacked once.
    void RememberName(const TIdFTPListItem &AItem) const;

private:
    /// A line holding other than ASCII: the hash of its text, and its number with, in the
    /// lowest bit, whether it was UTF-8. A long listing of such lines would cost its text again
    /// as keys; the text is in FLines.
    using TMarkedLine = std::pair<size_t, qsizetype>;

    void AddLine(QByteArrayView ALine);

    unsigned FCodePage;
    TListingLineSplitter FSplitter;
    TRemoteListingText FLines;
    // In line order while lines come, by hash once finished.
    std::vector<TMarkedLine> FMarkedLines;
    mutable TRemoteListingText::TPlace FPlace;
};
