/*
 * Builds and runs a modal dialog that offers three ways to open a file and returns the chosen one
 * as the dialog result. The widgets feed FModel through UpdateControls, and the model decides
 * which controls are enabled, so a new input that affects the choice must end in that method too.
 * OK closes with FModel.Option, cancelling closes with 0, and ExecuteQuickViewDialog then asks the
 * model for the program path that belongs to that result.
 */
#include "dialogs/editor/ovQuickViewDlg.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovNamedControl.h"
#include "dialogs/common/ovOptionDoubleClick.h"
#include "engine/globals/ovServices.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The ids join the form's object name, a control's object name and a property, so a control
// renamed in the constructor needs its row renamed too. lblMessage and lblError have no row
// because the caller supplies their text.
constexpr TTranslationRow kQuickViewDlgRows[] = {
    {"frmQuickViewDlg.Caption", "Quick View File on Server"},
    {"frmQuickViewDlg.gbProceed.Caption", " How would you like to proceed? "},
    {"frmQuickViewDlg.rbInternalViewer.Caption", "View with internal viewer"},
    {"frmQuickViewDlg.rbTextEditor.Caption", "View with text editor"},
    {"frmQuickViewDlg.rbViewWith.Caption", "View with..."},
    {"frmQuickViewDlg.btnSelectApp.Caption", "..."},
    {"IDS_QuickViewSelectApp", "Select application to open file"},
};
const TTranslationRowsRegistrar kQuickViewDlgRegistrar{kQuickViewDlgRows};

QLabel *viewLabel(QWidget *AParent, const char *AName, const QString &AText)
{
    auto *label = NamedControl<QLabel>(AParent, AName);
    // Keeps markup characters in a message literal; with QLabel's default detection "<b>" could be
    // taken as formatting.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(AText);
    return label;
}

} // namespace

TfrmQuickViewDlg::TfrmQuickViewDlg(QWidget *AParent, const QString &AMessage, const QString &AError)
    : TfrmDlgTemplate(AParent)
{
    setObjectName(QStringLiteral("frmQuickViewDlg"));
    setFixedSize(460, 300);
    HelpContext = 809;
    lblMessage = viewLabel(pnlMain, "lblMessage", AMessage);
    lblError = viewLabel(pnlMain, "lblError", AError);
    auto *group = NamedControl<QGroupBox>(pnlMain, "gbProceed");
    rbInternalViewer = NamedControl<QRadioButton>(group, "rbInternalViewer");
    rbTextEditor = NamedControl<QRadioButton>(group, "rbTextEditor");
    rbViewWith = NamedControl<QRadioButton>(group, "rbViewWith");
    cbApplication = NamedControl<QComboBox>(group, "cbApplication");
    cbApplication->setEditable(true);
    cbApplication->setInsertPolicy(QComboBox::NoInsert);
    btnSelectApp = NamedControl<QPushButton>(group, "btnSelectApp");
    btnSelectApp->setFixedWidth(32);
    rbInternalViewer->setChecked(true);

    auto *options = new QGridLayout(group);
    // The empty first column indents the application field under the radio buttons, which span all
    // three columns.
    options->setColumnMinimumWidth(0, 20);
    options->setColumnStretch(1, 1);
    options->addWidget(rbInternalViewer, 0, 0, 1, 3);
    options->addWidget(rbTextEditor, 1, 0, 1, 3);
    options->addWidget(rbViewWith, 2, 0, 1, 3);
    options->addWidget(cbApplication, 3, 1);
    options->addWidget(btnSelectApp, 3, 2);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(16, 12, 16, 8);
    layout->addWidget(lblMessage);
    layout->addWidget(lblError);
    layout->addWidget(group);
    layout->addStretch(1);

    FLang = std::make_unique<TFormLangBinding>(this);

    for (QRadioButton *button : {rbInternalViewer, rbTextEditor, rbViewWith}) {
        connect(button, &QRadioButton::clicked, this, [this] { UpdateControls(); });
        AcceptOnDoubleClick(button, btnOK);
    }
    // Connected after the loop because Qt runs slots in connection order: UpdateControls must
    // enable the combo box first, since a disabled widget cannot take the focus.
    connect(rbViewWith, &QRadioButton::clicked, cbApplication, [this] { cbApplication->setFocus(); });
    connect(cbApplication, &QComboBox::editTextChanged, this, [this] { UpdateControls(); });
    connect(btnSelectApp, &QPushButton::clicked, this, [this] { SelectApplication(); });
    // Drops every earlier connection of this signal, so it must precede the connect below. An
    // older handler left in place could close the dialog with a code other than the chosen option.
    disconnect(btnOK, &QPushButton::clicked, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOK->isEnabled())
            done(FModel.Option);
    });
    UpdateControls();
}

// Defined here, where TFormLangBinding is complete: unique_ptr needs the full type to delete it.
TfrmQuickViewDlg::~TfrmQuickViewDlg() = default;

void TfrmQuickViewDlg::reject()
{
    done(0);
}

void TfrmQuickViewDlg::showEvent(QShowEvent *AEvent)
{
    TfrmDlgTemplate::showEvent(AEvent);
    if (cbApplication->count() > 0 && cbApplication->currentIndex() < 0)
        cbApplication->setCurrentIndex(0);
    UpdateControls();
}

// Fills the model first and reads the enabled states afterwards, because they depend on Option and
// Application. The path is kept while another option is selected; ApplicationFor drops it for
// results other than 3.
void TfrmQuickViewDlg::UpdateControls()
{
    FModel.Option = rbViewWith->isChecked()     ? TQuickViewModel::qvViewWith
                    : rbTextEditor->isChecked() ? TQuickViewModel::qvTextEditor
                                                : TQuickViewModel::qvInternalViewer;
    FModel.Application = cbApplication->currentText();
    cbApplication->setEnabled(FModel.ApplicationEnabled());
    btnSelectApp->setEnabled(FModel.ApplicationEnabled());
    btnOK->setEnabled(FModel.OKEnabled());
}

void TfrmQuickViewDlg::SelectApplication()
{
    // The picker starts in the folder of the current path, "/usr/bin" for "/usr/bin/vim". A chosen
    // program goes through the edit text, whose change signal runs UpdateControls and so
    // re-evaluates OK.
    const QString current = cbApplication->currentText();
    const QString chosen =
        Dialogs().OpenProgramName(MainText(QStringLiteral("IDS_QuickViewSelectApp"),
                                           QStringLiteral("Select application to open file")),
                                  current.isEmpty() ? QString() : QFileInfo(current).absolutePath());
    if (!chosen.isEmpty())
        cbApplication->setEditText(chosen);
}

int ExecuteQuickViewDialog(const QString &AMessage, const QString &AError, QString &AApplication)
{
    TfrmQuickViewDlg dialog(QApplication::activeWindow(), AMessage, AError);
    const int result = dialog.exec();
    AApplication = dialog.Model().ApplicationFor(result);
    return result;
}
