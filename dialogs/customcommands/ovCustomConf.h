#pragma once
// "Configure Custom Commands": the list of the user's custom commands with Add, Edit, Delete
// and the moves. Every change acts on the collection at once; there is no cancel.
#include <QDialog>
#include <QList>

#include <memory>

class QAction;
class QListWidget;
class QPushButton;
class TCustomCommands;
class TFormLangBinding;

class TfrmCustomConf : public QDialog
{
public:
    /// The editor checks hot keys against AActions.
    TfrmCustomConf(QWidget *AOwner, TCustomCommands &ACommands, const QList<QAction *> &AActions);
    ~TfrmCustomConf() override;

    /// The selected row; -1 for none.
    int Selected() const;
    void UpdateButtons();
    void AddClick();
    void EditClick();
    void DeleteClick();
    /// Moves the selected command one place up (-1) or down (1).
    void MoveClick(int ADelta);
    /// A command was added, edited, deleted or moved.
    bool Changed() const { return FChanged; }

    QListWidget *lbCommands;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnMoveUp;
    QPushButton *btnMoveDown;
    QPushButton *btnClose;
    QPushButton *btnHelp;

private:
    void Select(int ARow);

    TCustomCommands &FCommands;
    QList<QAction *> FActions;
    bool FChanged = false;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// Shows the list over ACommands; True when a command was added, edited, deleted or moved, so
/// that the caller rebuilds its menu.
bool ExecuteCustomCommandsDialog(TCustomCommands &ACommands, const QList<QAction *> &AActions);
