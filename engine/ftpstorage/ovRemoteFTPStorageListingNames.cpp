#include "engine/ftpstorage/ovRemoteFTPStorageListingNames.h"

#include "ftp/engine/OverbyteIcsFtpCliNames.h"
#include "ftp/listing/IdFTPList.h"

#include <algorithm>
#include <utility>

void TListingNames::Receive(QByteArrayView ABytes)
{
    FSplitter.Add(ABytes, [this](QByteArrayView ALine) { AddLine(ALine); });
}

TRemoteListingText TListingNames::Finish()
{
    FSplitter.Finish([this](QByteArrayView ALine) { AddLine(ALine); });
    return std::exchange(FLines, TRemoteListingText());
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
    FReadAsUtf8.insert(line, FtpIsValidUtf8(bytes));
    FLines.Append(line);
}

void TListingNames::RememberName(const TIdFTPListItem &AItem) const
{
    if (FReadAsUtf8.isEmpty())
        return;
    const auto line = FReadAsUtf8.constFind(AItem.Data());
    if (line == FReadAsUtf8.constEnd())
        return;
    // A recursive listing names the entry by its path; the last part is the entry's own.
    const QString name = AItem.FileName().mid(AItem.FileName().lastIndexOf(u'/') + 1);
    FtpRememberNameBytes(name, FtpNameBytes(name, line.value(), FCodePage), FCodePage);
}
