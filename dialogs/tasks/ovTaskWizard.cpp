/*
 * Builds the pages of a wizard dialog in code, fills them from a task and, when the dialog is
 * accepted, writes the collected values back into that task. ExecuteTaskWizard sets the order:
 * construct, Load, exec, Values, StoreInto. The kind chosen on the first page decides the heading,
 * the mask row and the multiple-files box of the second, refreshed whenever the current page
 * changes. Edits lead to UpdateButtons, which holds Next back until the page is filled in. A
 * browse reads the controls into a TWizardObjects, lets that value apply the pick and shows the
 * result again.
 */
#include "dialogs/tasks/ovTaskWizard.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovNamedControl.h"
#include "dialogs/tasks/ovTaskSchedulePage.h"
#include "engine/globals/ovServices.h"
#include "engine/options/ovTaskPlannerSettings.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The middle part of a Caption key is the object name given to the control below, so renaming a
// control means renaming its row. IDS_SelectFolder has no control: browseLocalClick asks for it by
// key and repeats the English text, so both places change together.
constexpr TTranslationRow kTaskWizardRows[] = {
    {"WizardForm.Caption", "ORVO-FTP Schedule Wizard"},
    {"WizardForm.lblSettingsTitle.Caption", "Task Settings"},
    {"WizardForm.lblSettingsInfo.Caption", "Select a type of task to be performed"},
    {"WizardForm.lblProfile.Caption", "Profile name:"},
    {"WizardForm.btnSelectProfile.Caption", "Select/Edit"},
    {"WizardForm.rbDownload.Caption", "Download a file from a FTP server"},
    {"WizardForm.rbDownloadFolder.Caption", "Download a directory (and its contents) from a FTP server"},
    {"WizardForm.rbUpload.Caption", "Upload a local file to a FTP server"},
    {"WizardForm.rbUploadFolder.Caption", "Upload a local folder (and its contents) to a FTP server"},
    {"WizardForm.rbSynchronize.Caption", "Synchronize a directory on FTP server with local folder"},
    {"WizardForm.btnAdvanced.Caption", "Advanced..."},
    {"WizardForm.lblObjectsInfo.Caption", "Please specify the names of files or folders to be processed"},
    {"WizardForm.lblLocalName.Caption", "Local name:"},
    {"WizardForm.btnLocalBrowse.Caption", "Browse"},
    {"WizardForm.chkbxMultipleFiles.Caption", "Multiple files can be selected"},
    {"WizardForm.lblRemoteName.Caption", "Name on server:"},
    {"WizardForm.btnRemoteBrowse.Caption", "Browse"},
    {"WizardForm.lblMask.Caption", "Use mask for files (e.g. *.html):"},
    {"WizardForm.lblMaskNote.Caption", "Note: Multiple masks are not allowed."},
    {"WizardForm.lblScheduleTitle.Caption", "Schedule task"},
    {"WizardForm.lblScheduleInfo.Caption", "Please specify when and how often the task should be performed."},
    {"WizardForm.chkDeleteCompleted.Caption", "Delete task after successful completion"},
    {"WizardForm.IDS_SelectFolder", "Select folder to be transferred."},
};
const TTranslationRowsRegistrar kTaskWizardRegistrar{kTaskWizardRows};

const QString kAllFiles = QStringLiteral("All Files (*)");

// The cast is unchecked and holds only for widgets made by page(), which installs a QVBoxLayout.
QVBoxLayout *bodyOf(QWidget *APage)
{
    return static_cast<QVBoxLayout *>(APage->layout());
}

} // namespace

TWizardForm::TWizardForm(QWidget *AParent)
    : TfrmWizardTemplate(AParent)
{
    setObjectName(QStringLiteral("WizardForm"));
    setFixedSize(560, 440);
    btHelp->hide();
    // This wizard has no welcome or finish page.
    for (QWidget *unused : {tsWelcome, tsFinish}) {
        // removeWidget only takes the page out of the stack and does not destroy it, hence the
        // delete. The members are nulled afterwards so that they do not dangle.
        PageControl->removeWidget(unused);
        delete unused;
    }
    tsWelcome = nullptr;
    tsFinish = nullptr;
    tsSettings = makeSettingsPage();
    tsObjects = makeObjectsPage();
    tsSchedule = makeSchedulePage();
    FLang = std::make_unique<TFormLangBinding>(this);

    // Connected only after all pages are built. A QStackedWidget emits currentChanged when its
    // first page is added, and setUpObjectsPage would then use radio buttons and labels whose
    // pointers are not yet set.
    connect(PageControl, &QStackedWidget::currentChanged, this, [this] { setUpObjectsPage(); });
    FormCreate();
}

// Defined here because the header only forward-declares TFormLangBinding, and unique_ptr needs the
// complete type to delete it.
TWizardForm::~TWizardForm() = default;

// Makes a page with a header strip on top and appends it to PageControl, so the order of calls is
// the order of the pages. AHeader is a name prefix: "lblSettings" gives lblSettingsTitle,
// lblSettingsInfo and lblSettingsImage. A caller that needs the title later passes its own label
// as ATitle, which is moved into the header. The caller adds the page body below through bodyOf.
QWidget *TWizardForm::page(const char *AName, const char *AHeader, QLabel *ATitle)
{
    auto *result = NamedControl<QWidget>(PageControl, AName);
    auto *header = new QWidget(result);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    const QString prefix = QLatin1String(AHeader);
    QLabel *title = ATitle ? ATitle : PlainLabel(header, prefix + QStringLiteral("Title"));
    title->setParent(header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    QLabel *info = PlainLabel(header, prefix + QStringLiteral("Info"));
    info->setWordWrap(true);
    QLabel *image = PlainLabel(header, prefix + QStringLiteral("Image"));
    QIcon icon = QApplication::windowIcon();
    // Without an application icon the style's network drive picture takes its place.
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_DriveNetIcon);
    // The header picture is 48 pixels whatever sizes the icon comes in.
    image->setPixmap(icon.pixmap(48, 48).scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto *headerLayout = new QGridLayout(header);
    headerLayout->addWidget(title, 0, 0);
    headerLayout->addWidget(info, 1, 0);
    headerLayout->addWidget(image, 0, 1, 2, 1);
    headerLayout->setColumnStretch(0, 1);
    auto *layout = new QVBoxLayout(result);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    PageControl->addWidget(result);
    return result;
}

QWidget *TWizardForm::makeSettingsPage()
{
    QWidget *result = page("tsSettings", "lblSettings");
    edProfile = NamedControl<QLineEdit>(result, "edProfile");
    // Read-only because the field shows a caption made from the path. The path itself is in
    // FProfilePath and changes through ShowProfile.
    edProfile->setReadOnly(true);
    btnSelectProfile = NamedControl<QPushButton>(result, "btnSelectProfile");
    rbDownload = NamedControl<QRadioButton>(result, "rbDownload");
    rbDownloadFolder = NamedControl<QRadioButton>(result, "rbDownloadFolder");
    rbUpload = NamedControl<QRadioButton>(result, "rbUpload");
    rbUploadFolder = NamedControl<QRadioButton>(result, "rbUploadFolder");
    rbSynchronize = NamedControl<QRadioButton>(result, "rbSynchronize");
    // Checked before the toggled connections below, so this triggers no UpdateButtons. Load sets
    // the kind again from the settings.
    rbDownload->setChecked(true);
    btnAdvanced = NamedControl<QPushButton>(result, "btnAdvanced");

    auto *grid = new QGridLayout;
    grid->setContentsMargins(16, 8, 16, 8);
    grid->addWidget(PlainLabel(result, QStringLiteral("lblProfile")), 0, 0, 1, 2);
    grid->addWidget(edProfile, 1, 0);
    grid->addWidget(btnSelectProfile, 1, 1);
    int row = 2;
    // The buttons share one parent, so Qt keeps them exclusive. A switch emits toggled from the
    // button turned off and from the one turned on, so UpdateButtons runs for both.
    for (QRadioButton *button : {rbDownload, rbDownloadFolder, rbUpload, rbUploadFolder, rbSynchronize}) {
        grid->addWidget(button, row++, 0, 1, 2);
        connect(button, &QRadioButton::toggled, this, [this] { UpdateButtons(); });
    }
    // The loop has used rows 2 to 6, so row is 7 here; the empty row 8 takes the spare height.
    grid->addWidget(btnAdvanced, row, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(row + 1, 1);
    bodyOf(result)->addLayout(grid, 1);

    connect(edProfile, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(btnSelectProfile, &QPushButton::clicked, this, [this] { selectProfileClick(); });
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { advancedClick(); });
    return result;
}

QWidget *TWizardForm::makeObjectsPage()
{
    // Created ahead of the page and kept in a member because setUpObjectsPage changes its text
    // with the kind. The form is only its first parent; page() moves it into the header.
    lblObjects = PlainLabel(this, QStringLiteral("lblObjects"));
    QWidget *result = page("tsObjects", "lblObjects", lblObjects);
    edLocalName = NamedControl<QLineEdit>(result, "edLocalName");
    memLocalFiles = NamedControl<QPlainTextEdit>(result, "memLocalFiles");
    memLocalFiles->setLineWrapMode(QPlainTextEdit::NoWrap);
    memLocalFiles->hide();
    btnLocalBrowse = NamedControl<QPushButton>(result, "btnLocalBrowse");
    chkbxMultipleFiles = NamedControl<QCheckBox>(result, "chkbxMultipleFiles");
    edRemoteName = NamedControl<QLineEdit>(result, "edRemoteName");
    btnRemoteBrowse = NamedControl<QPushButton>(result, "btnRemoteBrowse");
    btnRemoteBrowse->hide();
    lblMask = PlainLabel(result, QStringLiteral("lblMask"));
    edMask = NamedControl<QLineEdit>(result, "edMask");
    lblMaskNote = PlainLabel(result, QStringLiteral("lblMaskNote"));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(16, 8, 16, 8);
    grid->addWidget(PlainLabel(result, QStringLiteral("lblLocalName")), 0, 0, 1, 2);
    // The single-name field and the file list share this cell. The list starts hidden, and
    // multipleFilesClick shows one and hides the other.
    grid->addWidget(edLocalName, 1, 0);
    grid->addWidget(memLocalFiles, 1, 0);
    grid->addWidget(btnLocalBrowse, 1, 1, Qt::AlignTop);
    grid->addWidget(chkbxMultipleFiles, 3, 0, 1, 2);
    grid->addWidget(PlainLabel(result, QStringLiteral("lblRemoteName")), 4, 0, 1, 2);
    grid->addWidget(edRemoteName, 5, 0);
    grid->addWidget(btnRemoteBrowse, 5, 1);
    grid->addWidget(lblMask, 6, 0, 1, 2);
    grid->addWidget(edMask, 7, 0);
    grid->addWidget(lblMaskNote, 8, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(9, 1);
    bodyOf(result)->addLayout(grid, 1);

    connect(edLocalName, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(memLocalFiles, &QPlainTextEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(edRemoteName, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // Uses clicked rather than toggled, so the handler, which empties the name fields, runs on a
    // user's click and not on a setChecked from code.
    connect(chkbxMultipleFiles, &QCheckBox::clicked, this, [this] { multipleFilesClick(); });
    connect(btnLocalBrowse, &QPushButton::clicked, this, [this] { browseLocalClick(); });
    return result;
}

QWidget *TWizardForm::makeSchedulePage()
{
    QWidget *result = page("tsSchedule", "lblSchedule");
    SchedulePage = new TTaskSchedulePage(result);
    // Same margins as the grids of the other two pages, so the bodies line up.
    SchedulePage->layout()->setContentsMargins(16, 8, 16, 8);
    bodyOf(result)->addWidget(SchedulePage, 1);
    return result;
}

void TWizardForm::Load(const TOrvoFTPTask &ATask)
{
    // Drops advanced settings left from an earlier Load; they are not read from ATask.
    FAdvanced = TTaskAdvanced();
    ShowProfile(ATask.RemoteURL);
    TTaskSchedule schedule;
    schedule.FillStart(ATask);
    SchedulePage->Load(schedule);
    edMask->setText(ATask.FileMask);
    FServerID = ATask.ServerID;
    // The enumerator value is the index, so this order must follow the values of TWizardTaskKind.
    // A default of ttGet, for example, gives wkDownloadFile and must land on rbDownload.
    QRadioButton *const kinds[] = {rbDownload, rbDownloadFolder, rbUpload, rbUploadFolder, rbSynchronize};
    kinds[WizardKindOf(DefaultTaskType)]->setChecked(true);
    // Needed even though the setters above have signals connected: checking a button that is
    // already checked, or setting the same text, emits nothing.
    UpdateButtons();
}

// Tests four of the five buttons; rbDownload is the fallback, so a result exists even if none is
// checked.
TWizardTaskKind TWizardForm::Kind() const
{
    if (rbDownloadFolder->isChecked())
        return wkDownloadFolder;
    if (rbUpload->isChecked())
        return wkUploadFile;
    if (rbUploadFolder->isChecked())
        return wkUploadFolder;
    if (rbSynchronize->isChecked())
        return wkSynchronize;
    return wkDownloadFile;
}

// A snapshot of the second page plus the kind from the first. Names are taken as typed; Complete()
// trims its own copies when it tests them.
TWizardObjects TWizardForm::objects() const
{
    TWizardObjects result;
    result.Kind = Kind();
    result.Multiple = chkbxMultipleFiles->isChecked();
    result.LocalName = edLocalName->text();
    result.LocalFiles = MemoLines(memLocalFiles->toPlainText());
    result.RemoteName = edRemoteName->text();
    return result;
}

// Writes back only the names, not Kind or Multiple. The list goes out joined by line breaks and
// comes back through MemoLines, so "a" and "b" become two lines and then two entries again.
// Setters that change a text run UpdateButtons in between, on a mix of old and new names; the last
// change leaves the final state.
void TWizardForm::showObjects(const TWizardObjects &AObjects)
{
    edLocalName->setText(AObjects.LocalName);
    memLocalFiles->setPlainText(AObjects.LocalFiles.join(u'\n'));
    edRemoteName->setText(AObjects.RemoteName);
}

TWizardValues TWizardForm::Values() const
{
    TWizardValues values;
    values.Objects = objects();
    // Taken from the member, since edProfile holds only the caption.
    values.Profile = FProfilePath;
    values.ServerID = FServerID;
    values.FileMask = edMask->text();
    values.Schedule = SchedulePage->Values();
    values.Advanced = FAdvanced;
    return values;
}

void TWizardForm::UpdateButtons()
{
    // The base form goes first, because the lines below override its state of btNext on the first
    // two pages. On the schedule page its choice stands.
    TfrmWizardTemplate::UpdateButtons();
    // Called by the base form before the pages exist.
    if (!tsSchedule)
        return;
    const QWidget *current = PageControl->currentWidget();
    if (current == tsSettings)
        btNext->setEnabled(!edProfile->text().trimmed().isEmpty());
    else if (current == tsObjects)
        btNext->setEnabled(objects().Complete());
    btnAdvanced->setEnabled(AdvancedOffered(Kind()));
}

// Runs on every page change, whichever page comes up. The kind is chosen on another page, so it is
// settled by the time the objects page appears. Uploading a folder shows the mask row and hides
// the multiple-files box; synchronizing hides both.
void TWizardForm::setUpObjectsPage()
{
    const TWizardTaskKind kind = Kind();
    lblObjects->setText(ObjectsHeading(kind));
    chkbxMultipleFiles->setVisible(MultipleFilesOffered(kind));
    // The casts give the braced list a single element type, which QLabel and QLineEdit pointers
    // together would not.
    for (QWidget *control : {static_cast<QWidget *>(lblMask), static_cast<QWidget *>(edMask),
                             static_cast<QWidget *>(lblMaskNote)})
        control->setVisible(MaskOffered(kind));
}

void TWizardForm::multipleFilesClick()
{
    // The box already has its new state when clicked arrives. Names are emptied in both
    // directions, so nothing entered in one mode stays behind in the field about to be hidden.
    const bool multiple = chkbxMultipleFiles->isChecked();
    edLocalName->clear();
    memLocalFiles->clear();
    edRemoteName->clear();
    edLocalName->setVisible(!multiple);
    memLocalFiles->setVisible(multiple);
    UpdateButtons();
}

void TWizardForm::browseLocalClick()
{
    // Works on a copy of the page's values; the controls change only in showObjects at the end.
    TWizardObjects chosen = objects();
    const TWizardTaskKind kind = chosen.Kind;
    if (MultipleFilesOffered(kind)) {
        QStringList files;
        if (chosen.Multiple)
            files = Dialogs().OpenFileNames(ObjectsHeading(kind), QString(), kAllFiles);
        else if (kind == wkUploadFile)
            files << Dialogs().OpenFileName(ObjectsHeading(kind), QString(), kAllFiles);
        else // a file to download need not exist yet
            files << Dialogs().SaveFileName(ObjectsHeading(kind), QString(), kAllFiles);
        // QString() compares equal to an empty string, so this drops an empty result. Left in, it
        // would make the list non-empty and ChooseFiles would overwrite the local name with it.
        files.removeAll(QString());
        chosen.ChooseFiles(files);
    } else {
        chosen.ChooseFolder(Dialogs().SelectFolder(
            MainText(QStringLiteral("WizardForm.IDS_SelectFolder"), QStringLiteral("Select folder to be transferred.")),
            QString()));
    }
    showObjects(chosen);
}

void TWizardForm::selectProfileClick()
{
    QString path;
    // path reaches the form only when the selection returns true; otherwise the shown profile
    // stays.
    if (SelectTaskSite(FServerID, path))
        ShowProfile(path);
}

// Keeps the path for the task and shows its caption. A changed caption runs UpdateButtons, which
// tests the caption, not the path, for Next.
void TWizardForm::ShowProfile(const QString &APath)
{
    FProfilePath = APath;
    edProfile->setText(TSiteStore::SitePathCaption(APath));
}

// Edits the form's own copy, which reaches the task only through Values(). Changing the kind
// afterwards does not reset it; StoreInto passes the final type along.
void TWizardForm::advancedClick()
{
    FAdvanced.Edit(TaskTypeOf(Kind()));
}

bool ExecuteTaskWizard(TOrvoFTPTask *ATask)
{
    if (!ATask)
        return false;
    TWizardForm wizard(QApplication::activeWindow());
    wizard.Load(*ATask);
    if (wizard.exec() != QDialog::Accepted)
        return false;
    // Values are read from the controls after exec has returned, while the form is still in scope.
    wizard.Values().StoreInto(*ATask);
    return true;
}
