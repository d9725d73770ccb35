/*
 * Shows the close prompt and keeps a TClosePromptModel in step with its controls. A change of
 * option or file name runs UpdateControls, which copies the controls into the model and then
 * enables the controls by the model's rules. OKClick ends the dialog with the model's result code.
 * ExecuteClosePrompt runs the dialog and reads the answers back from the model.
 */
#include "dialogs/program/ovClosePrompt.h"

#include "dialogs/common/ovFileNameChoice.h"
#include "dialogs/common/ovNamedControl.h"
#include "dialogs/common/ovOptionDoubleClick.h"
#include "engine/globals/ovServices.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr TTranslationRow kClosePromptRows[] = {
    {"frmClosePrompt.Caption", "ORVO-FTP"},
    {"frmClosePrompt.lblInfo.Caption", "Transfer task(s) active or pending. "},
    {"frmClosePrompt.lblQuestion.Caption", "How would you like to proceed?"},
    {"frmClosePrompt.rbInterrupt.Caption", "Interrupt tasks"},
    {"frmClosePrompt.rbSaveToFile.Caption", "Save to file"},
    {"frmClosePrompt.rbTaskPlanner.Caption", "Add tasks to ORVO-FTP Task Planner"},
    {"frmClosePrompt.lblFileName.Caption", "File name:"},
    {"frmClosePrompt.btnBrowse.Caption", "Browse..."},
    {"frmClosePrompt.chbLoadAtStartup.Caption", "Load at next startup"},
    {"IDS_ClosePromptBrowse", "Select file name..."},
};
const TTranslationRowsRegistrar kClosePromptRegistrar{kClosePromptRows};

} // namespace

TfrmClosePrompt::TfrmClosePrompt(QWidget *AParent, const QString &AFileName, bool ATaskPlannerInstalled)
    : TfrmDlgTemplate(AParent), FModel(AFileName, ATaskPlannerInstalled)
{
    setObjectName(QStringLiteral("frmClosePrompt"));
    setFixedSize(440, 270);
    HelpContext = 985;
    lblInfo = NamedControl<QLabel>(pnlMain, "lblInfo");
    lblQuestion = NamedControl<QLabel>(pnlMain, "lblQuestion");
    rbInterrupt = NamedControl<QRadioButton>(pnlMain, "rbInterrupt");
    rbSaveToFile = NamedControl<QRadioButton>(pnlMain, "rbSaveToFile");
    rbTaskPlanner = NamedControl<QRadioButton>(pnlMain, "rbTaskPlanner");
    lblFileName = NamedControl<QLabel>(pnlMain, "lblFileName");
    edFileName = NamedControl<QLineEdit>(pnlMain, "edFileName");
    btnBrowse = NamedControl<QPushButton>(pnlMain, "btnBrowse");
    chbLoadAtStartup = NamedControl<QCheckBox>(pnlMain, "chbLoadAtStartup");
    lblFileName->setBuddy(edFileName);
    edFileName->setText(AFileName);
    rbInterrupt->setChecked(true);

    auto *grid = new QGridLayout(pnlMain);
    grid->setContentsMargins(16, 12, 16, 8);
    // Column 0 is an indent of 20 pixels: the file name row and the startup box begin in column 1
    // and so stand under "Save to file", while the options span the full width.
    grid->setColumnMinimumWidth(0, 20);
    grid->setColumnStretch(2, 1);
    grid->addWidget(lblInfo, 0, 0, 1, 4);
    grid->addWidget(lblQuestion, 1, 0, 1, 4);
    grid->addWidget(rbInterrupt, 2, 0, 1, 4);
    grid->addWidget(rbSaveToFile, 3, 0, 1, 4);
    grid->addWidget(lblFileName, 4, 1);
    grid->addWidget(edFileName, 4, 2);
    grid->addWidget(btnBrowse, 4, 3);
    grid->addWidget(chbLoadAtStartup, 5, 1, 1, 3);
    grid->addWidget(rbTaskPlanner, 6, 0, 1, 4);
    grid->setRowStretch(7, 1);

    FLang = std::make_unique<TFormLangBinding>(this);

    for (QRadioButton *option : {rbInterrupt, rbSaveToFile, rbTaskPlanner}) {
        // Radio buttons emit clicked for the user but not for setChecked, so the initial choice
        // made above reaches the model only through the UpdateControls call at the end.
        connect(option, &QRadioButton::clicked, this, [this] { UpdateControls(); });
        AcceptOnDoubleClick(option, btnOK);
    }
    connect(edFileName, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    // This box affects no other control, so it writes to the model directly and UpdateControls
    // does not read it.
    connect(chbLoadAtStartup, &QCheckBox::toggled, this, [this](bool AOn) { FModel.LoadAtNextStartup = AOn; });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { Browse(); });
    // Drops the connections already made to OK's click, so that OKClick alone decides the result.
    // Left in place, they would run as well and could close the dialog with another code.
    disconnect(btnOK, &QPushButton::clicked, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    UpdateControls();
}

TfrmClosePrompt::~TfrmClosePrompt() = default;

void TfrmClosePrompt::UpdateControls()
{
    // The three buttons share a parent and exclude one another, so the order of the tests does not
    // matter; Interrupt is what remains when neither of the others is checked.
    FModel.Option = rbSaveToFile->isChecked() ? TClosePromptModel::TOption::SaveToFile
                    : rbTaskPlanner->isChecked() ? TClosePromptModel::TOption::TaskPlanner
                                                 : TClosePromptModel::TOption::Interrupt;
    // The model must have both the option and the name before the enabled states are asked for:
    // with "Save to file" chosen and only blanks typed, the file controls are on but OK is off.
    FModel.FileName = edFileName->text();
    rbTaskPlanner->setEnabled(FModel.TaskPlannerEnabled());
    for (QWidget *control : std::initializer_list<QWidget *>{lblFileName, edFileName, btnBrowse, chbLoadAtStartup})
        control->setEnabled(FModel.FileControlsEnabled());
    btnOK->setEnabled(FModel.OKEnabled());
}

void TfrmClosePrompt::Browse()
{
    const QString chosen = AskSaveFileName(MainText(QStringLiteral("IDS_ClosePromptBrowse"),
                                                    QStringLiteral("Select file name...")),
                                           edFileName->text(),
                                           QStringLiteral("ORVO-FTP tasks file (*.otf);;All files (*)"),
                                           QStringLiteral("otf"));
    // An empty answer means that no file was chosen and keeps the typed name. Otherwise setText
    // emits textChanged, which updates the model and OK.
    if (!chosen.isEmpty())
        edFileName->setText(chosen);
}

void TfrmClosePrompt::OKClick()
{
    // Uses the model's code instead of a plain accept, so the caller can tell the options apart.
    if (btnOK->isEnabled())
        done(FModel.Result());
}

TModalResult ExecuteClosePrompt(QString &AFileName, bool &ALoadAtNextStartup, bool ATaskPlannerInstalled)
{
    TfrmClosePrompt dialog(QApplication::activeWindow(), AFileName, ATaskPlannerInstalled);
    // The dialog lives on the stack, so its model can still be read after exec returns. With the
    // box ticked but Task Planner chosen, the result is 14 and the startup flag comes back false.
    const TModalResult result = dialog.exec();
    AFileName = dialog.Model().FileName;
    ALoadAtNextStartup = dialog.Model().LoadAtNextStartupFor(result);
    return result;
}
