#include "engine/ftpstorage/ovRemoteFTPStorageListingNames.h"

#include "ftp/engine/OverbyteIcsFtpCliNames.h"
#include "ftp/listing/IdFTPList.h"

#include <algorithm>

TRemoteListingText TListingNames::Lines(QByteArray ABytes)
{
    const auto nonAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    if (std::none_of(ABytes.cbegin(), ABytes.cend(), nonAscii))
        return TRemoteListingText::FromAsciiBytes(std::move(ABytes));
    TRemoteListingText lines;
    SplitListingLines(ABytes, [&](qsizetype AStart, qsizetype AEnd) {
        // The line's bytes where they are: only the decoded line is new.
        const QByteArray bytes = QByteArray::fromRawData(ABytes.constData() + AStart, AEnd - AStart);
        const QString line = FtpDecodeName(bytes, FCodePage);
        if (std::any_of(bytes.cbegin(), bytes.cend(), nonAscii))
            FReadAsUtf8.insert(line, FtpIsValidUtf8(bytes));
        lines.Append(line);
    });
    return lines;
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
