/*
 * Edits one custom command: title, command, parameters and hot key. The two Execute functions run
 * the same form. They load an item into the controls, wait for mrOk and then store the controls
 * into the item; adding works on a fresh item that joins the collection only after OK, while
 * editing writes to the existing one. On OK, accept() first looks for another holder of the hot
 * key and may ask the user, so the form can stay open or close with the key cleared.
 */
#include "dialogs/customcommands/ovCustomEditor.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovNamedControl.h"
#include "dialogs/customcommands/ovCustomCommandRules.h"
#include "dialogs/options/ovHotKeyEdit.h"
#include "engine/customcommands/ovCustomCommands.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QValidator>

namespace {

constexpr TTranslationRow kCustomEditorRows[] = {
    {"frmCustomEditor.Caption", "Custom Command Properties"},
    {"frmCustomEditor.lblTitle.Caption", "Title:"},
    {"frmCustomEditor.lblCommand.Caption", "Command:"},
    {"frmCustomEditor.lblParams.Caption", "Parameters:"},
    {"frmCustomEditor.lblMacros.Caption", "Macros:"},
    {"frmCustomEditor.btnInsert.Caption", "Insert"},
    {"frmCustomEditor.lblHotKey.Caption", "Hot Key:"},
    {"frmCustomEditor.IDS_ShortcutAssigned", "This shortcut is already assigned to: %s."},
    {"frmCustomEditor.IDS_ShortcutSure", "Are you sure want to use this shortcut?"},
};
const TTranslationRowsRegistrar kCustomEditorRegistrar{kCustomEditorRows};

// Only suggestions for the drop-down list; the box is editable and takes other commands too.
constexpr const char *kCommands[] = {
    "ABOR", "ACCT", "ADAT", "ALLO", "APPE", "AUTH", "CCC",  "CDUP", "CONF", "CWD",  "DELE", "DIR",  "ENC",
    "EPRT", "EPSV", "FEAT", "HELP", "LANG", "LIST", "LPRT", "LPSV", "MDTM", "MIC",  "MKD",  "MODE", "NLST",
    "NOOP", "OPTS", "PASS", "PASV", "PBSZ", "PORT", "PROT", "PWD",  "QUIT", "REIN", "REST", "RETR", "RMD",
    "RNFR", "RNTO", "SITE", "SIZE", "SMNT", "STAT", "STOR", "STOU", "STRU", "SYST", "TYPE", "USER", "XCRC",
    "XCUP", "XCWD", "XMKD", "XPWD", "XRCP", "XRMD", "XRSQ", "XSEM", "XSEN",
};

// The first text is what gets inserted into the parameters, the second is only shown beside it.
constexpr const char *kMacros[][2] = {
    {"$FILE", "Selected file name on server"},
    {"$PATH", "Full path to current directory on server"},
    {"$PROMPT", "Prompts user to enter a parameter"},
};

// Upper-cases what is typed.
class TUpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // QValidator may rewrite the input in place. Always returning Acceptable means no text is
    // refused, and the cursor position is left as it is.
    State validate(QString &AInput, int &) const override
    {
        AInput = AInput.toUpper();
        return Acceptable;
    }
};

} // namespace

// AEdited is the item whose own hot key does not count as taken; the form only keeps the pointer
// for that comparison and does not load the item.
TfrmCustomEditor::TfrmCustomEditor(QWidget *AOwner, const TCustomCommands &ACommands,
                                   const QList<QAction *> &AActions, const TCustomCommandItem *AEdited)
    : TfrmDlgTemplate(AOwner), FCommands(ACommands), FActions(AActions), FEdited(AEdited)
{
    setObjectName(QStringLiteral("frmCustomEditor"));
    setFixedSize(440, 390);
    HelpContext = 1020;
    auto *grid = new QGridLayout(pnlMain);
    lblTitle = PlainLabel(pnlMain, QStringLiteral("lblTitle"));
    edtTitle = Named(new QLineEdit(pnlMain), QStringLiteral("edtTitle"));
    lblCommand = PlainLabel(pnlMain, QStringLiteral("lblCommand"));
    cbCommand = Named(new QComboBox(pnlMain), QStringLiteral("cbCommand"));
    cbCommand->setEditable(true);
    // Pressing Enter on a typed command does not add it to the drop-down list.
    cbCommand->setInsertPolicy(QComboBox::NoInsert);
    for (const char *command : kCommands)
        cbCommand->addItem(QLatin1String(command));
    // Starts with a blank command instead of the first suggestion, "ABOR", so OK stays disabled
    // until one is given.
    cbCommand->setCurrentIndex(-1);
    cbCommand->lineEdit()->setValidator(new TUpperCaseValidator(cbCommand));
    lblParams = PlainLabel(pnlMain, QStringLiteral("lblParams"));
    edtParams = Named(new QLineEdit(pnlMain), QStringLiteral("edtParams"));
    lblMacros = PlainLabel(pnlMain, QStringLiteral("lblMacros"));
    lvMacros = Named(new QTreeWidget(pnlMain), QStringLiteral("lvMacros"));
    lvMacros->setHeaderLabels({QStringLiteral("Macro"), QStringLiteral("Description")});
    lvMacros->setRootIsDecorated(false);
    lvMacros->setColumnWidth(0, 80);
    // The parent argument puts the new item into the tree, which then owns it, so the pointer is
    // not kept.
    for (const auto &macro : kMacros)
        new QTreeWidgetItem(lvMacros, {QLatin1String(macro[0]), QLatin1String(macro[1])});
    btnInsert = Named(new QPushButton(pnlMain), QStringLiteral("btnInsert"));
    lblHotKey = PlainLabel(pnlMain, QStringLiteral("lblHotKey"));
    hkHotKey = Named(new THotKeyEdit(pnlMain), QStringLiteral("hkHotKey"));

    grid->addWidget(lblTitle, 0, 0);
    grid->addWidget(edtTitle, 0, 1, 1, 2);
    grid->addWidget(lblCommand, 1, 0);
    grid->addWidget(cbCommand, 1, 1, 1, 2);
    grid->addWidget(lblParams, 2, 0);
    grid->addWidget(edtParams, 2, 1, 1, 2);
    grid->addWidget(lblMacros, 3, 0, Qt::AlignTop);
    grid->addWidget(lvMacros, 3, 1, 1, 2);
    grid->addWidget(btnInsert, 4, 2, Qt::AlignRight);
    grid->addWidget(lblHotKey, 5, 0);
    grid->addWidget(hkHotKey, 5, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    FLang = std::make_unique<TFormLangBinding>(this);
    connect(cbCommand, &QComboBox::editTextChanged, this, [this] { UpdateStates(); });
    connect(lvMacros, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateStates(); });
    connect(lvMacros, &QTreeWidget::itemDoubleClicked, this, [this] { InsertMacro(); });
    connect(btnInsert, &QPushButton::clicked, this, [this] { InsertMacro(); });
    // The signals above report only later changes, so the first state of OK and Insert is set
    // here.
    UpdateStates();
}

TfrmCustomEditor::~TfrmCustomEditor() = default;

void TfrmCustomEditor::LoadItem(const TCustomCommandItem &AItem)
{
    edtTitle->setText(AItem.Title());
    cbCommand->setEditText(AItem.Command);
    edtParams->setText(AItem.Params);
    hkHotKey->SetHotKey(AItem.ShortCut);
    UpdateStates();
}

// Writes the values without checking them; the hot key question has already been settled in
// accept(). Trimming also drops the space that InsertMacro leaves at the end.
void TfrmCustomEditor::StoreItem(TCustomCommandItem &AItem) const
{
    AItem.SetTitle(edtTitle->text().trimmed());
    AItem.Command = cbCommand->currentText().trimmed();
    AItem.Params = edtParams->text().trimmed();
    AItem.ShortCut = hkHotKey->HotKey();
}

void TfrmCustomEditor::UpdateStates()
{
    // Tests the trimmed text, as StoreItem saves it, so a command made only of spaces cannot be
    // confirmed.
    btnOK->setEnabled(!cbCommand->currentText().trimmed().isEmpty());
    btnInsert->setEnabled(!lvMacros->selectedItems().isEmpty());
}

void TfrmCustomEditor::InsertMacro()
{
    const QList<QTreeWidgetItem *> selected = lvMacros->selectedItems();
    // Appends at the end, not at the cursor. The space separates macros: inserting $PATH and then
    // $FILE into an empty field gives "$PATH $FILE ".
    if (!selected.isEmpty())
        edtParams->setText(edtParams->text() + selected.first()->text(0) + u' ');
}

void TfrmCustomEditor::accept()
{
    // FEdited is left out of the search, so saving a command with its unchanged hot key raises no
    // question on its own account.
    const QString holder = HotKeyHolder(hkHotKey->HotKey(), FActions, FCommands, FEdited);
    if (!holder.isEmpty()) {
        // TaskDialog takes this as an argument; its value is not used afterwards.
        bool verified = false;
        const QString assigned = FLang->GetText(QStringLiteral("frmCustomEditor.IDS_ShortcutAssigned"), QString());
        const TModalResult answer = Dialogs().TaskDialog(
            windowTitle(), QString(assigned).replace(QStringLiteral("%s"), holder),
            FLang->GetText(QStringLiteral("frmCustomEditor.IDS_ShortcutSure"), QString()), TMsgDlgType::mtWarning,
            mbYes | mbNo | mbCancel, QString(), verified);
        // No drops the hot key but still saves the rest. Yes keeps the key although it has another
        // holder. Any other answer returns to the form with nothing changed.
        if (answer == mrNo)
            hkHotKey->SetHotKey(scNone);
        else if (answer != mrYes)
            return;
    }
    // Closes with the very value that the Execute functions compare against after exec().
    done(mrOk);
}

bool ExecuteAddCustomCommand(TCustomCommands &ACommands, const QList<QAction *> &AActions, TCustomCommandItem *&AItem)
{
    // Until OK the item is owned here, so cancelling destroys it and the collection never sees it.
    // It is declared before the form, which holds its raw pointer, and so is not destroyed ahead
    // of it.
    auto item = std::make_unique<TCustomCommandItem>();
    TfrmCustomEditor form(nullptr, ACommands, AActions, item.get());
    form.LoadItem(*item);
    if (form.exec() != mrOk)
        return false;
    form.StoreItem(*item);
    // Ownership passes to the collection. AItem is set only on this path; after a False result it
    // still holds whatever the caller put there.
    AItem = ACommands.Append(std::move(item));
    return true;
}

bool ExecuteEditCustomCommand(TCustomCommandItem &AItem, const QList<QAction *> &AActions)
{
    // The item must already belong to a collection, since Collection() is dereferenced to search
    // the other commands for the hot key.
    TfrmCustomEditor form(nullptr, *AItem.Collection(), AActions, &AItem);
    form.LoadItem(AItem);
    if (form.exec() != mrOk)
        return false;
    form.StoreItem(AItem);
    return true;
}
