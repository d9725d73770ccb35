/*
 * Runs the modal search dialog, turns its widgets into a TFindFileRequest and keeps the typed
 * masks from one use to the next. The constructor fills the combo box from the registry; "Find"
 * and a double click on a scope button both end in FindClick, which reorders the items and
 * accepts; the destructor writes the items back. While the dialog lives, the combo box items are
 * the history, with no second copy to keep in step. Execute goes through the whole cycle and reads
 * the request before the dialog is destroyed.
 */
#include "dialogs/fileops/ovFindFile.h"

#include "engine/options/ovOptions.h"
#include "engine/options/ovOptionsCommaText.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"
#include "platform/registry/RegIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The keys repeat the object names the constructor sets, such as gbScope, so keep the two in step.
constexpr TTranslationRow FindFileRows[] = {
    {"frmFindFile.Caption", "Search for file on FTP server"},
    {"frmFindFile.lbFindMask.Caption", "Search by file name or mask (example: *.txt):"},
    {"frmFindFile.gbScope.Caption", "Search"},
    {"frmFindFile.rbFromCurrentDir.Caption", "From current directory"},
    {"frmFindFile.rbCurrentDirOnly.Caption", "Current directory only"},
    {"frmFindFile.rbFromRootDir.Caption", "From root directory"},
    {"frmFindFile.cbDirNamesOnly.Caption", "Search by directory name only"},
    {"frmFindFile.cbCaseSensitive.Caption", "Case sensitive"},
    {"frmFindFile.cbStopOnFirstHit.Caption", "Stop on first hit"},
    {"frmFindFile.btnOK.Caption", "Find"},
    {"frmFindFile.btnCancel.Caption", "Cancel"},
    {"frmFindFile.btnHelp.Caption", "Help"},
};
const TTranslationRowsRegistrar FindFileRegistrar(FindFileRows);

const QString FindFileSection = QStringLiteral("Forms\\FindFile");
const QString MaskValue = QStringLiteral("cbFindMask");
constexpr int MaxMasks = 9;

} // namespace

// Works on its own copy of the list. The older spelling wins: "*.LOG" added to {"*.txt", "*.log"}
// gives {"*.log", "*.txt"}.
QStringList AddToMaskHistory(QStringList AHistory, const QString &AMask)
{
    QString entry = AMask;
    for (qsizetype i = 0; i < AHistory.size(); ++i) {
        if (AHistory.at(i).compare(AMask, Qt::CaseInsensitive) == 0) {
            entry = AHistory.takeAt(i);
            break;
        }
    }
    AHistory.prepend(entry);
    // A new mask on top of nine makes ten entries, and the oldest one at the end drops out.
    while (AHistory.size() > MaxMasks)
        AHistory.removeLast();
    return AHistory;
}

TfrmFindFile::TfrmFindFile(QWidget *AParent) : TfrmDlgTemplate(AParent)
{
    setObjectName(QStringLiteral("frmFindFile"));
    HelpContext = 5;
    lbFindMask = new QLabel(pnlMain);
    lbFindMask->setObjectName(QStringLiteral("lbFindMask"));
    cbFindMask = new QComboBox(pnlMain);
    cbFindMask->setObjectName(QStringLiteral("cbFindMask"));
    cbFindMask->setEditable(true);
    // Without NoInsert, Enter in the edit field would add the text as an item by itself, past the
    // order and limit that AddToMaskHistory keeps.
    cbFindMask->setInsertPolicy(QComboBox::NoInsert);
    lbFindMask->setBuddy(cbFindMask);
    auto *scope = new QGroupBox(pnlMain);
    scope->setObjectName(QStringLiteral("gbScope"));
    rbFromCurrentDir = new QRadioButton(scope);
    rbFromCurrentDir->setObjectName(QStringLiteral("rbFromCurrentDir"));
    // The default scope, which Request reports as 0.
    rbFromCurrentDir->setChecked(true);
    rbCurrentDirOnly = new QRadioButton(scope);
    rbCurrentDirOnly->setObjectName(QStringLiteral("rbCurrentDirOnly"));
    rbFromRootDir = new QRadioButton(scope);
    rbFromRootDir->setObjectName(QStringLiteral("rbFromRootDir"));
    auto *scopeLayout = new QVBoxLayout(scope);
    for (QRadioButton *button : {rbFromCurrentDir, rbCurrentDirOnly, rbFromRootDir}) {
        scopeLayout->addWidget(button);
        // The filter goes on the radio buttons alone; the cast in eventFilter relies on that.
        button->installEventFilter(this);
    }
    cbDirNamesOnly = new QCheckBox(pnlMain);
    cbDirNamesOnly->setObjectName(QStringLiteral("cbDirNamesOnly"));
    cbCaseSensitive = new QCheckBox(pnlMain);
    cbCaseSensitive->setObjectName(QStringLiteral("cbCaseSensitive"));
    cbStopOnFirstHit = new QCheckBox(pnlMain);
    cbStopOnFirstHit->setObjectName(QStringLiteral("cbStopOnFirstHit"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(lbFindMask);
    layout->addWidget(cbFindMask);
    layout->addWidget(scope);
    layout->addWidget(cbDirNamesOnly);
    layout->addWidget(cbCaseSensitive);
    layout->addWidget(cbStopOnFirstHit);
    layout->addStretch();
    // "Find" decides itself when the dialog closes.
    disconnect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOK, &QPushButton::clicked, this, &TfrmFindFile::FindClick);
    FLang = std::make_unique<TFormLangBinding>(this);

    // mid(1) drops the first character of the key. The destructor does the same, so both work on
    // the same place.
    const TRegIniFile ini(OptionsRegistryKey.mid(1));
    // Filling an empty combo box makes the first item current, so the newest mask shows until
    // Execute sets its own text.
    cbFindMask->addItems(CommaTextToList(ini.ReadString(FindFileSection, MaskValue, QString())));
}

TfrmFindFile::~TfrmFindFile()
{
    // Runs after Cancel as well; the items are then still those the constructor loaded, since only
    // FindClick changes them. The combo box can still be read here because child widgets are
    // deleted later, by the QWidget destructor.
    QStringList masks;
    for (int i = 0; i < cbFindMask->count(); ++i)
        masks << cbFindMask->itemText(i);
    // An exception that left a destructor would end the program.
    try {
        TRegIniFile ini(OptionsRegistryKey.mid(1));
        ini.WriteString(FindFileSection, MaskValue, CommaTextOf(masks));
        ini.UpdateFile();
    } catch (const std::exception &) {
        // A history that cannot be written is lost, not worth an error.
    }
}

bool TfrmFindFile::Execute(TFindFileRequest &ARequest)
{
    TfrmFindFile dialog;
    dialog.cbFindMask->setCurrentText(ARequest.Mask);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after "Find"; on Cancel the caller's request keeps its old values.
    ARequest = dialog.Request();
    return true;
}

void TfrmFindFile::FindClick()
{
    // Read before clear(), which empties the edit field along with the items.
    const QString typed = cbFindMask->currentText();
    QStringList masks;
    for (int i = 0; i < cbFindMask->count(); ++i)
        masks << cbFindMask->itemText(i);
    cbFindMask->clear();
    cbFindMask->addItems(AddToMaskHistory(masks, typed));
    // The first item may carry an older spelling, so the typed text is put back: with "*.log"
    // stored and "*.LOG" typed, Request returns "*.LOG".
    cbFindMask->setCurrentText(typed);
    accept();
}

TFindFileRequest TfrmFindFile::Request() const
{
    TFindFileRequest request;
    request.Mask = cbFindMask->currentText();
    // 1 is the current directory only, 2 from the root, and 0 from the current directory.
    request.Scope = rbCurrentDirOnly->isChecked() ? 1 : rbFromRootDir->isChecked() ? 2 : 0;
    request.DirectoryNamesOnly = cbDirNamesOnly->isChecked();
    request.CaseSensitive = cbCaseSensitive->isChecked();
    request.StopOnFirstHit = cbStopOnFirstHit->isChecked();
    return request;
}

bool TfrmFindFile::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // A double click on a scope button searches at once.
    if (AEvent->type() == QEvent::MouseButtonDblClick && btnOK->isEnabled()) {
        static_cast<QRadioButton *>(AWatched)->setChecked(true);
        FindClick();
        // The event ends here, as FindClick has already accepted the dialog.
        return true;
    }
    return TfrmDlgTemplate::eventFilter(AWatched, AEvent);
}
