#pragma once
// "Custom Command Properties": the editor of one custom command.
#include "dialogs/common/ovDialogTemplate.h"

#include <QList>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class TCustomCommandItem;
class TCustomCommands;
class TFormLangBinding;
class THotKeyEdit;

class TfrmCustomEditor : public TfrmDlgTemplate
{
public:
    /// A hot key is checked against AActions and the commands of ACommands other than AEdited.
    TfrmCustomEditor(QWidget *AOwner, const TCustomCommands &ACommands, const QList<QAction *> &AActions,
                     const TCustomCommandItem *AEdited);
    ~TfrmCustomEditor() override;

    /// The title field gets the item's title as it reads (command and parameters when blank).
    void LoadItem(const TCustomCommandItem &AItem);
    /// Title, command and parameters trimmed, and the hot key.
    void StoreItem(TCustomCommandItem &AItem) const;
    /// OK needs a command; Insert a selected macro.
    void UpdateStates();
    /// Appends the selected macro and a blank to the parameters.
    void InsertMacro();
    /// Asks about a hot key that is taken: Yes keeps it, No clears it, Cancel stays.
    void accept() override;

    QLabel *lblTitle;
    QLineEdit *edtTitle;
    QLabel *lblCommand;
    QComboBox *cbCommand;
    QLabel *lblParams;
    QLineEdit *edtParams;
    QLabel *lblMacros;
    QTreeWidget *lvMacros;
    QPushButton *btnInsert;
    QLabel *lblHotKey;
    THotKeyEdit *hkHotKey;

private:
    const TCustomCommands &FCommands;
    QList<QAction *> FActions;
    const TCustomCommandItem *FEdited;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// Shows the editor for a new command; on OK the command goes to the end of ACommands and is
/// returned in AItem.
bool ExecuteAddCustomCommand(TCustomCommands &ACommands, const QList<QAction *> &AActions, TCustomCommandItem *&AItem);
/// Shows the editor on a command of a collection; True when it was changed with OK.
bool ExecuteEditCustomCommand(TCustomCommandItem &AItem, const QList<QAction *> &AActions);
