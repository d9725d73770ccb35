/*
 * Cuts a sequence back to its first combination whenever it changes, so that HotKey and SetHotKey
 * convert a single combination or none.
 */
#include "dialogs/options/ovHotKeyEdit.h"

#include "dialogs/options/ovShortCuts.h"

THotKeyEdit::THotKeyEdit(QWidget *AParent)
    : QKeySequenceEdit(AParent)
{
    connect(this, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence &ASequence) {
        // Setting the shortened sequence raises the signal again, now with a count of one, which
        // ends the recursion.
        if (ASequence.count() > 1)
            setKeySequence(QKeySequence(ASequence[0]));
    });
}

TShortCut THotKeyEdit::HotKey() const
{
    return KeySequenceToShortCut(keySequence());
}

void THotKeyEdit::SetHotKey(TShortCut AValue)
{
    setKeySequence(ShortCutToKeySequence(AValue));
}
