/*
 * Runs a modal dialog that edits shortcuts on copies of the caller's actions, so that Cancel has
 * nothing to undo. Choosing a category fills the command list, whose rows carry indexes into the
 * working copy; the handlers find the chosen action through that index. Assigning, removing and
 * loading change the copy and then refresh the fields through CommandChange. Only accept carries
 * the copy over to the real actions and stores them.
 */
#include "dialogs/options/ovCustomizeShortcuts.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovFileNameChoice.h"
#include "dialogs/common/ovHelpTopic.h"
#include "dialogs/common/ovNamedControl.h"
#include "dialogs/customcommands/ovCustomCommandRules.h"
#include "dialogs/options/ovActionsShortcuts.h"
#include "dialogs/options/ovHotKeyEdit.h"
#include "dialogs/options/ovShortCuts.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The rows with IDS_ names belong to no control: the click handlers fetch them by key for prompts
// and file dialogs. The "%s" is replaced with the conflict text in AssignClick.
constexpr TTranslationRow kCustomizeShortcutsRows[] = {
    {"frmCustomizeShortcuts.Caption", "Set shortcut keys"},
    {"frmCustomizeShortcuts.lblCategories.Caption", "Categories:"},
    {"frmCustomizeShortcuts.lblCommands.Caption", "Commands:"},
    {"frmCustomizeShortcuts.lblCurrent.Caption", "Current shortcut key:"},
    {"frmCustomizeShortcuts.btnRemove.Caption", "Remove"},
    {"frmCustomizeShortcuts.lblNewHotKey.Caption", "Press new shortcut key:"},
    {"frmCustomizeShortcuts.btnAssign.Caption", "Assign"},
    {"frmCustomizeShortcuts.lblAssignedTo.Caption", "Currently assigned to:"},
    {"frmCustomizeShortcuts.lblDescription.Caption", "Description:"},
    {"frmCustomizeShortcuts.btnLoad.Caption", "Load..."},
    {"frmCustomizeShortcuts.btnSave.Caption", "Save..."},
    {"frmCustomizeShortcuts.btnOK.Caption", "OK"},
    {"frmCustomizeShortcuts.btnCancel.Caption", "Cancel"},
    {"frmCustomizeShortcuts.btnHelp.Caption", "Help"},
    {"frmCustomizeShortcuts.IDS_ShortcutAssigned", "This shortcut is already assigned to: %s."},
    {"frmCustomizeShortcuts.IDS_ShortcutSure", "Are you sure want to use this shortcut?"},
    {"frmCustomizeShortcuts.IDS_LoadShortcuts", "Load shortcut keys"},
    {"frmCustomizeShortcuts.IDS_SaveShortcuts", "Save shortcut keys"},
    {"frmCustomizeShortcuts.IDS_Filter", "Configuration files (*.ini);;All files (*)"},
};
const TTranslationRowsRegistrar kCustomizeShortcutsRegistrar{kCustomizeShortcutsRows};

} // namespace

// ACommands is kept by reference and the actions by pointer, so both have to outlive the dialog.
TfrmCustomizeShortcuts::TfrmCustomizeShortcuts(QWidget *AOwner, const QList<QAction *> &AActions,
                                               const TCustomCommands &ACommands)
    : QDialog(AOwner), FActions(AActions), FCommands(ACommands)
{
    setObjectName(QStringLiteral("frmCustomizeShortcuts"));
    resize(520, 420);
    // The copy has to exist before the categories are listed, since they are collected from it.
    FWorking = CopyActions(AActions, this);

    auto *grid = new QGridLayout(this);
    lblCategories = PlainLabel(this, QStringLiteral("lblCategories"));
    lbCategories = Named(new QListWidget(this), QStringLiteral("lbCategories"));
    lblCommands = PlainLabel(this, QStringLiteral("lblCommands"));
    lbCommands = Named(new QListWidget(this), QStringLiteral("lbCommands"));
    lblCurrent = PlainLabel(this, QStringLiteral("lblCurrent"));
    edtCurrent = Named(new QLineEdit(this), QStringLiteral("edtCurrent"));
    edtCurrent->setReadOnly(true);
    btnRemove = NamedControl<QPushButton>(this, "btnRemove");
    lblNewHotKey = PlainLabel(this, QStringLiteral("lblNewHotKey"));
    hkNew = Named(new THotKeyEdit(this), QStringLiteral("hkNew"));
    btnAssign = NamedControl<QPushButton>(this, "btnAssign");
    lblAssignedTo = PlainLabel(this, QStringLiteral("lblAssignedTo"));
    lblAssignedToText = PlainLabel(this, QStringLiteral("lblAssignedToText"));
    lblDescription = PlainLabel(this, QStringLiteral("lblDescription"));
    lblDescriptionText = PlainLabel(this, QStringLiteral("lblDescriptionText"));
    lblDescriptionText->setWordWrap(true);
    btnLoad = NamedControl<QPushButton>(this, "btnLoad");
    btnSave = NamedControl<QPushButton>(this, "btnSave");
    btnOK = NamedControl<QPushButton>(this, "btnOK");
    btnCancel = NamedControl<QPushButton>(this, "btnCancel");
    btnHelp = NamedControl<QPushButton>(this, "btnHelp");
    btnOK->setDefault(true);

    grid->addWidget(lblCategories, 0, 0);
    grid->addWidget(lblCommands, 0, 1, 1, 2);
    grid->addWidget(lbCategories, 1, 0);
    grid->addWidget(lbCommands, 1, 1, 1, 2);
    grid->addWidget(lblCurrent, 2, 0);
    grid->addWidget(edtCurrent, 2, 1);
    grid->addWidget(btnRemove, 2, 2);
    grid->addWidget(lblNewHotKey, 3, 0);
    grid->addWidget(hkNew, 3, 1);
    grid->addWidget(btnAssign, 3, 2);
    grid->addWidget(lblAssignedTo, 4, 0);
    grid->addWidget(lblAssignedToText, 4, 1, 1, 2);
    grid->addWidget(lblDescription, 5, 0, Qt::AlignTop);
    grid->addWidget(lblDescriptionText, 5, 1, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnLoad);
    bottom->addWidget(btnSave);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnHelp);
    grid->addLayout(bottom, 6, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    lbCategories->addItems(ActionCategories(FWorking));
    FLang = std::make_unique<TFormLangBinding>(this);
    // Connected after the lists are filled and the captions bound, so that none of this setup runs
    // a handler. The UpdateButtons call at the end therefore sets the first state: with no command
    // selected, Remove and Assign are both disabled.
    connect(lbCategories, &QListWidget::currentRowChanged, this, [this] { CategoryChange(); });
    connect(lbCommands, &QListWidget::currentRowChanged, this, [this] { CommandChange(); });
    connect(hkNew, &QKeySequenceEdit::keySequenceChanged, this, [this] { HotKeyChange(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveClick(); });
    connect(btnAssign, &QPushButton::clicked, this, [this] { AssignClick(); });
    connect(btnLoad, &QPushButton::clicked, this, [this] { LoadClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    // QDialog::accept is virtual, so this connection reaches the override below, which applies and
    // saves before closing.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(30); });
    UpdateButtons();
}

TfrmCustomizeShortcuts::~TfrmCustomizeShortcuts() = default;

// The row number itself cannot be used, because the list holds only one category. Without a
// current row the result is null, and value() also gives null for an index out of range.
QAction *TfrmCustomizeShortcuts::SelectedAction() const
{
    const QListWidgetItem *item = lbCommands->currentItem();
    return item ? FWorking.value(item->data(Qt::UserRole).toInt()) : nullptr;
}

// An empty text means that there is no conflict; AssignClick relies on this to skip its question.
QString TfrmCustomizeShortcuts::Conflict(const QAction *AAction, quint16 AShortCut) const
{
    return ShortcutConflict(AShortCut, AAction, FWorking, FCommands);
}

void TfrmCustomizeShortcuts::CategoryChange()
{
    // If a key was entered, clearing it runs HotKeyChange while the old command is still selected.
    // What that shows is blanked again further down.
    hkNew->clear();
    const QListWidgetItem *category = lbCategories->currentItem();
    lbCommands->clear();
    if (category) {
        for (int i = 0; i < FWorking.size(); ++i) {
            // The category is matched by its displayed text, exactly and with case, so the list
            // items must keep the text that ActionCategory gives.
            if (ActionCategory(FWorking[i]) != category->text())
                continue;
            auto *entry = new QListWidgetItem(StrippedCaption(FWorking[i]->toolTip()), lbCommands);
            // With the categories File, Edit, File in the working copy, choosing File gives rows 0
            // and 1 holding the indexes 0 and 2.
            entry->setData(Qt::UserRole, i);
        }
    }
    // The new list has no command chosen yet, so the details of the previous one are removed.
    edtCurrent->clear();
    lblAssignedToText->clear();
    lblDescriptionText->clear();
    UpdateButtons();
}

// Runs when the selection moves, and is also called directly after the selected action or the
// whole copy has changed, to bring the fields up to date. Without a selected command the shortcut
// counts as scNone and the description is empty.
void TfrmCustomizeShortcuts::CommandChange()
{
    // Clearing the new hot key first: its change shows the conflict of no key.
    hkNew->clear();
    const QAction *action = SelectedAction();
    const TShortCut shortCut = action ? ActionShortCut(action) : scNone;
    edtCurrent->setText(ShortCutToText(shortCut));
    lblDescriptionText->setText(action ? action->statusTip() : QString());
    // Checks the shortcut the command already has, so a clash shows up on selection, before a new
    // key is pressed.
    lblAssignedToText->setText(Conflict(action, shortCut));
    UpdateButtons();
}

// Runs on every change of the field, including the clearing done by code, and compares the entered
// key without assigning it.
void TfrmCustomizeShortcuts::HotKeyChange()
{
    lblAssignedToText->setText(Conflict(SelectedAction(), hkNew->HotKey()));
    UpdateButtons();
}

void TfrmCustomizeShortcuts::UpdateButtons()
{
    const QAction *action = SelectedAction();
    // Remove needs a command that has a shortcut; Assign needs a command and an entered key.
    btnRemove->setEnabled(action && ActionShortCut(action) != scNone);
    btnAssign->setEnabled(action && hkNew->HotKey() != scNone);
}

void TfrmCustomizeShortcuts::RemoveClick()
{
    if (QAction *action = SelectedAction()) {
        // An empty sequence takes all keys from the working action; the real one keeps its own
        // until OK.
        action->setShortcut(QKeySequence());
        CommandChange();
    }
}

void TfrmCustomizeShortcuts::AssignClick()
{
    QAction *action = SelectedAction();
    // Read before CommandChange, which clears the field.
    const TShortCut shortCut = hkNew->HotKey();
    // The method is public and can be called while the button is disabled, so the conditions are
    // tested again.
    if (!action || shortCut == scNone)
        return;
    const QString conflict = Conflict(action, shortCut);
    if (!conflict.isEmpty()) {
        const QString text = FLang->GetText(QStringLiteral("frmCustomizeShortcuts.IDS_ShortcutAssigned"), QString())
                                 .replace(QStringLiteral("%s"), conflict)
                             + u'\n' + FLang->GetText(QStringLiteral("frmCustomizeShortcuts.IDS_ShortcutSure"), QString());
        // Any answer but Yes keeps the old shortcut and leaves the entered key in the field. After
        // Yes the other holder is not changed, so both then have the same key.
        if (Dialogs().MessageDlg(text, TMsgDlgType::mtWarning, mbYes | mbNo, 0) != mrYes)
            return;
    }
    action->setShortcut(ShortCutToKeySequence(shortCut));
    CommandChange();
}

void TfrmCustomizeShortcuts::LoadClick()
{
    const QString fileName =
        Dialogs().OpenFileName(FLang->GetText(QStringLiteral("frmCustomizeShortcuts.IDS_LoadShortcuts"), QString()),
                               QString(), FLang->GetText(QStringLiteral("frmCustomizeShortcuts.IDS_Filter"), QString()));
    // An empty name means the dialog was cancelled. It must not reach LoadActionsShortcuts, which
    // would read the registry instead.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    // Merges the file into the working copy: actions it does not mention keep their present
    // shortcut. Conflicts are not asked about here; they appear when a command is selected.
    LoadActionsShortcuts(fileName, FWorking);
    CommandChange();
}

void TfrmCustomizeShortcuts::SaveClick()
{
    const QString fileName =
        AskSaveFileName(FLang->GetText(QStringLiteral("frmCustomizeShortcuts.IDS_SaveShortcuts"), QString()), QString(),
                        FLang->GetText(QStringLiteral("frmCustomizeShortcuts.IDS_Filter"), QString()), QStringLiteral("ini"));
    // The working copy is saved, with changes not yet confirmed by OK. The test for an empty name
    // matters because saving under one would write to the registry even though the user cancelled.
    if (!fileName.isEmpty())
        SaveActionsShortcuts(fileName, FWorking);
}

void TfrmCustomizeShortcuts::accept()
{
    // Applying comes first because the save reads the real actions; in the other order the
    // registry would receive the old shortcuts. The empty name selects the registry.
    ApplyShortcuts(FWorking, FActions);
    SaveActionsShortcuts(QString(), FActions);
    QDialog::accept();
}

bool ExecuteCustomizeShortcuts(const QList<QAction *> &AActions, const TCustomCommands &ACommands)
{
    // The form has no parent window and lives only for this call, so the working copy is gone when
    // it returns.
    TfrmCustomizeShortcuts form(nullptr, AActions, ACommands);
    return form.exec() == QDialog::Accepted;
}
