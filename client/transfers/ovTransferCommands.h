#pragma once
// The commands on the transfer list and the queue: cancel, resubmit, delete and the four moves
// of the transfer list, delete, clear and select all of the queue, their context menus and the
// transfer type actions. Items leave through the transfers' item keeper, which frees an item only
// once no worker holds it.
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class TTransferView;
class TTransfers;
class TfrmFTPTrakonMain;

class TTransferCommands : public QObject
{
public:
    explicit TTransferCommands(TfrmFTPTrakonMain &AForm);

    /// Every item not failed, cancelled or done becomes cancelled: all of them, or the selected
    /// ones; then a scheduler pass.
    void CancelTransfers(bool ASelectedOnly);
    /// Failed and cancelled items that no worker holds any more become pending again.
    void ResubmitTransfers();
    /// After the question: the selected items go, except running ones.
    void DeleteTransfers();
    void MoveTop();
    void MoveUp();
    void MoveDown();
    void MoveBottom();
    /// After its question: the selected queue items go.
    void DeleteQueueItems();
    /// After its question: every queue item goes.
    void ClearQueue();

    /// The context menus; further commands may be added to them.
    QMenu *TransferMenu() const { return FTransferMenu; }
    QMenu *QueueMenu() const { return FQueueMenu; }
    /// The action states, then the rules of the first selected item (before the menu shows).
    void UpdateTransferMenu();

    /// After the queue changed by a command (the queue file is written then).
    std::function<void()> OnQueueChanged;

private:
    QAction *AddAction(const char *AName, const QString &ACaption, std::function<void()> ACommand);
    QAction *Action(const char *AName) const;
    /// Each selected row in view order goes to the top (or the bottom) and is deselected.
    void MoveSelectedToEnd(bool ATop);
    void DeleteSelectedQueueItems();
    void SetTransferMode(int AMode);

    TfrmFTPTrakonMain &FForm;
    TTransfers &FTransfers;
    QMenu *FTransferMenu;
    QMenu *FQueueMenu;
};
