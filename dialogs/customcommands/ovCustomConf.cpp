/*
 * Shows the custom commands as a list and applies each add, edit, delete and move straight to the
 * caller's collection. List row i stands for command i, so every handler changes both sides in
 * step and uses the row as the index into the collection. Handlers take the row from Selected()
 * and, where rows come, go or move, finish with Select(), which also refreshes the buttons.
 * FChanged gathers whether anything happened and becomes the result of
 * ExecuteCustomCommandsDialog.
 */
#include "dialogs/customcommands/ovCustomConf.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovHelpTopic.h"
#include "dialogs/common/ovNamedControl.h"
#include "dialogs/customcommands/ovCustomCommandRules.h"
#include "dialogs/customcommands/ovCustomEditor.h"
#include "engine/customcommands/ovCustomCommands.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr TTranslationRow kCustomConfRows[] = {
    {"frmCustomConf.Caption", "Configure Custom Commands"},
    {"frmCustomConf.btnAdd.Caption", "Add..."},
    {"frmCustomConf.btnEdit.Caption", "Edit..."},
    {"frmCustomConf.btnDelete.Caption", "Delete"},
    {"frmCustomConf.btnMoveUp.Caption", "Move Up"},
    {"frmCustomConf.btnMoveDown.Caption", "Move Down"},
    {"frmCustomConf.btnClose.Caption", "Close"},
    {"frmCustomConf.btnHelp.Caption", "Help"},
    {"frmCustomConf.IDS_ConfirmDelete", "Are you sure you want to delete the selected command?"},
};
const TTranslationRowsRegistrar kCustomConfRegistrar{kCustomConfRows};

} // namespace

// Keeps a reference to the collection and a copy of the list of action pointers, so the collection
// and the actions must outlive the dialog.
TfrmCustomConf::TfrmCustomConf(QWidget *AOwner, TCustomCommands &ACommands, const QList<QAction *> &AActions)
    : QDialog(AOwner), FCommands(ACommands), FActions(AActions)
{
    setObjectName(QStringLiteral("frmCustomConf"));
    resize(460, 300);
    auto *layout = new QHBoxLayout(this);
    lbCommands = Named(new QListWidget(this), QStringLiteral("lbCommands"));
    layout->addWidget(lbCommands, 1);
    auto *buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    const auto button = [&](const char *AName) {
        auto *result = NamedControl<QPushButton>(this, AName);
        buttons->addWidget(result);
        return result;
    };
    btnAdd = button("btnAdd");
    btnEdit = button("btnEdit");
    btnDelete = button("btnDelete");
    buttons->addSpacing(12);
    btnMoveUp = button("btnMoveUp");
    btnMoveDown = button("btnMoveDown");
    buttons->addStretch(1);
    btnClose = button("btnClose");
    btnHelp = button("btnHelp");
    btnClose->setDefault(true);

    for (int i = 0; i < FCommands.Count(); ++i)
        lbCommands->addItem(FCommands.Items(i)->Title());
    FLang = std::make_unique<TFormLangBinding>(this);
    connect(lbCommands, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(lbCommands, &QListWidget::itemDoubleClicked, this, [this] { EditClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { EditClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { MoveClick(-1); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { MoveClick(1); });
    // The dialog code does not matter here: the changes are already made and the caller is told
    // through Changed().
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(1010); });
    // Nothing is selected at first, so this starts with Edit, Delete and both moves disabled.
    UpdateButtons();
}

TfrmCustomConf::~TfrmCustomConf() = default;

int TfrmCustomConf::Selected() const
{
    const QListWidgetItem *item = lbCommands->currentItem();
    // Qt can keep a current item that is not selected, so both are checked before a row counts.
    return item && item->isSelected() ? lbCommands->row(item) : -1;
}

void TfrmCustomConf::Select(int ARow)
{
    if (ARow < 0) {
        lbCommands->setCurrentRow(-1);
        lbCommands->clearSelection();
    } else {
        lbCommands->setCurrentRow(ARow);
    }
    // Called directly because selecting a row that is already selected emits no signal, while the
    // row count, and with it the move buttons, may have changed.
    UpdateButtons();
}

void TfrmCustomConf::UpdateButtons()
{
    const TCustomConfButtons states = CustomConfButtons(Selected(), lbCommands->count());
    btnEdit->setEnabled(states.Edit);
    btnDelete->setEnabled(states.Delete);
    btnMoveUp->setEnabled(states.MoveUp);
    btnMoveDown->setEnabled(states.MoveDown);
}

void TfrmCustomConf::AddClick()
{
    TCustomCommandItem *item = nullptr;
    if (!ExecuteAddCustomCommand(FCommands, FActions, item))
        return;
    FChanged = true;
    // The item now belongs to the collection, which appended it at the end; the new row goes to
    // the end as well.
    lbCommands->addItem(item->Title());
    Select(lbCommands->count() - 1);
}

void TfrmCustomConf::EditClick()
{
    const int row = Selected();
    // The row test comes first so that -1 never reaches Items().
    if (row < 0 || !ExecuteEditCustomCommand(*FCommands.Items(row), FActions))
        return;
    FChanged = true;
    lbCommands->item(row)->setText(FCommands.Items(row)->Title());
}

void TfrmCustomConf::DeleteClick()
{
    const int row = Selected();
    if (row < 0
        || Dialogs().MessageDlg(FLang->GetText(QStringLiteral("frmCustomConf.IDS_ConfirmDelete"), QString()),
                                TMsgDlgType::mtConfirmation, mbYes | mbNo, 0)
               != mrYes)
        return;
    FChanged = true;
    FCommands.Delete(row);
    // takeItem only detaches the row and passes ownership to the caller, so it must be deleted
    // here.
    delete lbCommands->takeItem(row);
    // Selects the row above. Deleting row 3 selects row 2; deleting row 0 passes -1 and leaves
    // nothing selected.
    Select(row - 1);
}

void TfrmCustomConf::MoveClick(int ADelta)
{
    const int row = Selected();
    const int target = row + ADelta;
    // Covers calls with no selection and moves past either end, where the collection must not be
    // asked to move.
    if (row < 0 || target < 0 || target >= lbCommands->count())
        return;
    // The menu follows the list's order, so a move counts as a change.
    FChanged = true;
    FCommands.Move(row, target);
    // The row is taken out before the insertion, so target is its final index. Moving row 1 of 3
    // down leaves two rows, and inserting at 2 puts it last.
    lbCommands->insertItem(target, lbCommands->takeItem(row));
    Select(target);
}

bool ExecuteCustomCommandsDialog(TCustomCommands &ACommands, const QList<QAction *> &AActions)
{
    TfrmCustomConf form(nullptr, ACommands, AActions);
    form.exec();
    return form.Changed();
}
