/*
 * Splits lines that hold several files into one entry per file, and recognises the format by its
 * summary footer. ParseListLine reads the first file into the entry it was given and appends an
 * entry for each further one to the same collection. readTsxFile does the reading and moves the
 * shared view past the file, which is what carries the loop forward.
 */
#include "ftp/listing/IdFTPListParseTSXPlus.h"

#include "ftp/listing/IdFTPCommon.h"

namespace {

// Reads one file (name.ext blocks) from the front of the text.
void readTsxFile(TIdFTPListItem &item, QStringView &rest)
{
    // Blanks left in front of the next file would otherwise become part of its name.
    rest = TrimLeftView(rest);
    const QStringView name = CutView(rest, u".");
    const QStringView extension = CutView(rest, u" ");
    if (extension == u"dsk") {
        item.SetItemType(ditDirectory);
        item.SetFileName(name.toString());
    } else {
        item.SetItemType(ditFile);
        item.SetFileName(name.toString() + u'.' + extension.toString());
    }
    // A block count that is no number is stored as 0. For "readme.txt 12 games.dsk 200" the view
    // now begins at games.dsk.
    const int blocks = ListStrToIntDef(NextWordView(rest), 0);
    if (auto *entry = dynamic_cast<TIdTSXPlusFTPListItem *>(&item))
        entry->SetNumberBlocks(blocks);
}

} // namespace

TIdFTPListItem *TIdFTPLPTSXPlus::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdTSXPlusFTPListItem>();
}

QString TIdFTPLPTSXPlus::GetIdent() const
{
    return QStringLiteral("TSX+");
}

bool TIdFTPLPTSXPlus::IsHeaderLine(const QString &) const
{
    return false;
}

// Directory [DK:] / 3 Files, 215 Blocks
bool TIdFTPLPTSXPlus::IsFooterLine(const QString &line) const
{
    QStringView rest = line;
    const qsizetype open = IndexOfChar(rest, u'[');
    if (open < 0 || open + 1 == rest.size())
        return false;
    // The title must start the line; blanks are allowed just between it and the bracket.
    QStringView title = rest.left(open);
    while (!title.isEmpty() && title.back().unicode() <= 0x20)
        title.chop(1);
    if (title != u"Directory")
        return false;
    rest = rest.mid(open + 1);
    const qsizetype close = IndexOfChar(rest, u']');
    if (close < 0 || close + 1 == rest.size())
        return false;
    rest = TrimLeftView(rest.mid(close + 1));
    if (!rest.startsWith(u'/'))
        return false;
    rest = rest.mid(1);
    return rest.contains(u"Files") && rest.contains(u"Block");
}

bool TIdFTPLPTSXPlus::CheckListing(const QStringList &listing, const QString &, bool) const
{
    // The footer closes a listing, so searching from the end finds it soonest.
    for (qsizetype i = listing.size() - 1; i >= 0; --i)
        if (!listing[i].isEmpty() && IsFooterLine(listing[i]))
            return true;
    return false;
}

bool TIdFTPLPTSXPlus::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString line = item.Data();
    QStringView rest = line;
    readTsxFile(item, rest);
    // Each further file of the line becomes an entry of its own, in line order.
    TIdFTPListItems *items = item.Collection();
    // An entry outside a collection has nowhere to put further files, so just the first is read.
    while (items && !TrimView(rest).isEmpty()) {
        TIdFTPListItem *next = CreateListItem(*items);
        next->SetData(line);
        readTsxFile(*next, rest);
    }
    return true;
}
