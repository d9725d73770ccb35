#pragma once
// Which commands of the transfer list's context menu are enabled: the state of the first
// selected item decides, and the moves look at where the selection lies.
#include <QList>

struct TTransferMenuStates
{
    bool Delete = false;
    bool Cancel = false;
    bool Resubmit = false;
    bool MoveTop = false;  // also Move up
    bool MoveDown = false; // also Move to bottom
    bool operator==(const TTransferMenuStates &) const = default;
};

/// ASelectedRows in view order (empty: nothing selected), AFirstState the state of the first
/// selected item, ARowCount the rows of the list.
TTransferMenuStates TransferMenuStates(const QList<int> &ASelectedRows, quint8 AFirstState, int ARowCount);
