#pragma once
// The hot-key field of the dialogs: a key-sequence editor that keeps one key combination.
#include "engine/options/ovShortCutValue.h"

#include <QKeySequenceEdit>

class THotKeyEdit : public QKeySequenceEdit
{
public:
    explicit THotKeyEdit(QWidget *AParent = nullptr);

    TShortCut HotKey() const;
    void SetHotKey(TShortCut AValue);
};
