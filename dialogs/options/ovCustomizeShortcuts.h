#pragma once
// "Set shortcut keys": the user changes the shortcuts of the main window's actions on a working
// copy, which OK applies and saves to the registry.
#include <QDialog>
#include <QList>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TCustomCommands;
class TFormLangBinding;
class THotKeyEdit;

class TfrmCustomizeShortcuts : public QDialog
{
public:
    /// Conflicts name the commands of ACommands too.
    TfrmCustomizeShortcuts(QWidget *AOwner, const QList<QAction *> &AActions, const TCustomCommands &ACommands);
    ~TfrmCustomizeShortcuts() override;

    /// The working copy.
    const QList<QAction *> &Working() const { return FWorking; }
    /// The working action of the selected command; null for none.
    QAction *SelectedAction() const;
    void CategoryChange();
    /// Shows the selected command: its shortcut, description and conflict.
    void CommandChange();
    void HotKeyChange();
    void RemoveClick();
    void AssignClick();
    void LoadClick();
    void SaveClick();
    /// Applies the working copy to the actions and saves their shortcuts to the registry.
    void accept() override;

    QLabel *lblCategories;
    QListWidget *lbCategories;
    QLabel *lblCommands;
    QListWidget *lbCommands;
    QLabel *lblCurrent;
    QLineEdit *edtCurrent;
    QPushButton *btnRemove;
    QLabel *lblNewHotKey;
    THotKeyEdit *hkNew;
    QPushButton *btnAssign;
    QLabel *lblAssignedTo;
    QLabel *lblAssignedToText;
    QLabel *lblDescription;
    QLabel *lblDescriptionText;
    QPushButton *btnLoad;
    QPushButton *btnSave;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnHelp;

private:
    QString Conflict(const QAction *AAction, quint16 AShortCut) const;
    void UpdateButtons();

    QList<QAction *> FActions;
    const TCustomCommands &FCommands;
    QList<QAction *> FWorking;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// Shows the dialog over the window's actions; True when it closed with OK.
bool ExecuteCustomizeShortcuts(const QList<QAction *> &AActions, const TCustomCommands &ACommands);
