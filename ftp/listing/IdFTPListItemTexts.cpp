/*
 * Keeps one entry's optional texts in a linked list. SetText searches the whole chain before it
 * adds a node at the front, so a key occurs only once.
 */
#include "ftp/listing/IdFTPListItemTexts.h"

const QString &TIdFTPListItemTexts::Text(TIdItemText key) const
{
    static const QString none;
    for (const Node *node = FFirst.get(); node; node = node->Next.get())
        if (node->Key == key)
            return node->Text;
    return none;
}

void TIdFTPListItemTexts::SetText(TIdItemText key, const QString &value)
{
    // Steps over the owning pointers, so the first node is unlinked like any other.
    for (std::unique_ptr<Node> *link = &FFirst; *link; link = &(*link)->Next) {
        if ((*link)->Key != key)
            continue;
        if (value.isEmpty())
            *link = std::move((*link)->Next);
        else
            (*link)->Text = value;
        return;
    }
    if (!value.isEmpty())
        FFirst = std::make_unique<Node>(Node{std::move(FFirst), key, value});
}
