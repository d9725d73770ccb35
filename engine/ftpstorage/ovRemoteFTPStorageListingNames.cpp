#include "engine/ftpstorage/ovRemoteFTPStorageListingNames.h"

#include "ftp/engine/OverbyteIcsFtpCliNames.h"
#include "ftp/listing/IdFTPList.h"
#include "platform/core/RemoteNameBytes.h"

#include <algorithm>

void TListingNames::Receive(QByteArrayView ABytes)
{
    FSplitter.Add(ABytes, [this](QByteArrayView ALine) { AddLine(ALine); });
}

TRemoteListingText TListingNames::Finish()
{
    FSplitter.Finish([this](QByteArrayView ALine) { AddLine(ALine); });
    std::sort(FMarkedLines.begin(), FMarkedLines.end());
    return FLines;
}

TRemoteListingText TListingNames::Lines(QByteArrayView ABytes)
{
    Receive(ABytes);
    return Finish();
}

void TListingNames::AddLine(QByteArrayView ALine)
{
    const auto nonAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    // ASCII reads the same by any rule: the line's bytes are its UTF-8.
    if (std::none_of(ALine.cbegin(), ALine.cend(), nonAscii)) {
        FLines.AppendUtf8(ALine);
        return;
    }
    // The line's bytes where they are: only the decoded line is new.
    const QByteArray bytes = QByteArray::fromRawData(ALine.data(), ALine.size());
    const QString line = FtpDecodeName(bytes, FCodePage);
    FMarkedLines.emplace_back(qHash(line, QHashSeed::globalSeed()),
                              FLines.Count() * 2 + (IsValidUtf8(bytes) ? 1 : 0));
    FLines.Append(line);
}

void TListingNames::RememberName(const TIdFTPListItem &AItem) const
{
    if (FMarkedLines.empty())
        return;
    struct TByHash
    {
        bool operator()(const TMarkedLine &ALine, size_t AHash) const { return ALine.first < AHash; }
        bool operator()(size_t AHash, const TMarkedLine &ALine) const { return AHash < ALine.first; }
    };
    const auto [first, last] = std::equal_range(FMarkedLines.cbegin(), FMarkedLines.cend(),
                                                qHash(AItem.Data(), QHashSeed::globalSeed()), TByHash());
    // Of equal lines the last one counts.
    auto line = last;
    while (line != first && FLines.Line((line - 1)->second / 2, FPlace) != AItem.Data())
        --line;
    if (line == first)
        return;
    const bool utf8 = (line - 1)->second % 2 == 1;
    // A recursive listing names the entry by its path; the last part is the entry's own.
    const QString name = AItem.FileName().mid(AItem.FileName().lastIndexOf(u'/') + 1);
    FtpRememberNameBytes(name, FtpNameBytes(name, utf8, FCodePage), FCodePage);
}
