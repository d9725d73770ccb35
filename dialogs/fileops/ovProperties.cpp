/*
 * Shows and edits the settings of one or several tasks in a four-page dialog. Load takes a
 * TTaskProperties snapshot of the tasks and fills the controls from it; Values lays the current
 * state of the controls over a copy of that snapshot, and ExecuteTaskProperties writes the result
 * into the tasks after OK. The same Values call feeds a private preview task once a second, from
 * which the next start is calculated, so the real tasks stay untouched while the dialog is open.
 * Load has to run before the dialog is shown, as the snapshot and the shown dates are the base
 * Values compares with.
 */
#include "dialogs/fileops/ovProperties.h"

#include "dialogs/common/ovFileTypeIcon.h"
#include "dialogs/common/ovNamedControl.h"
#include "dialogs/tasks/ovTaskAdvanced.h"
#include "dialogs/tasks/ovTaskSchedulePage.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/tasks/ovTaskTexts.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A key is the form's object name, then the control's object name and property, so renaming a
// control in the code means renaming its row. The IDS_ rows are fetched by code instead. IDS_3
// receives the date first and the time second, an order its two %s depend on.
constexpr TTranslationRow kPropertiesRows[] = {
    {"PropertiesForm.Caption", "Task Properties"},
    {"PropertiesForm.TS1.Caption", "General"},
    {"PropertiesForm.lblLocalName.Caption", "Local name:"},
    {"PropertiesForm.lblRemoteName.Caption", "Name on server:"},
    {"PropertiesForm.lblStatus.Caption", "Status:"},
    {"PropertiesForm.lblProfile.Caption", "Profile name:"},
    {"PropertiesForm.btnBrowse.Caption", "Select/Edit"},
    {"PropertiesForm.lblTaskType.Caption", "Task Type:"},
    {"PropertiesForm.btnAdvanced.Caption", "Advanced..."},
    {"PropertiesForm.lblMask.Caption", "Use mask for files (e.g. *.html):"},
    {"PropertiesForm.lblMaskNote.Caption", "Note: Multiple masks are not allowed."},
    {"PropertiesForm.TS2.Caption", "Schedule"},
    {"PropertiesForm.chkDeleteCompleted.Caption", "Delete task after completion"},
    {"PropertiesForm.TS3.Caption", "Advanced"},
    {"PropertiesForm.lblComments.Caption", "Comments:"},
    {"PropertiesForm.lblNotification.Caption", "Notification:"},
    {"PropertiesForm.lblStartDate.Caption", "Start Date:"},
    {"PropertiesForm.chkEndDate.Caption", "End Date:"},
    {"PropertiesForm.TS4.Caption", "Results"},
    {"PropertiesForm.lblLastRunCaption.Caption", "Last Run Time:"},
    {"PropertiesForm.lblLastResult.Caption", "Last Run Summary:"},
    {"PropertiesForm.lblLog.Caption", "Last Run Log:"},
    {"PropertiesForm.IDS_NotifyNever", "Do not send e-mail notification"},
    {"PropertiesForm.IDS_NotifyOnFailure", "Send e-mail notification on failure"},
    {"PropertiesForm.IDS_NotifyAlways", "Always send e-mail notification"},
    {"PropertiesForm.IDS_3", "The task will start the next time on %s at %s"},
    {"PropertiesForm.IDS_6", "The task will never start"},
};
const TTranslationRowsRegistrar kPropertiesRegistrar{kPropertiesRows};

// Fills a box with the texts AFirst to ALast, both included. The text ids must be consecutive and
// in the order of the task enum, because Load and Values use the box index as the enum's number:
// the entry for AFirst is index 0, the next one index 1.
QComboBox *textList(QWidget *AParent, const char *AName, TTaskStatusText AFirst, TTaskStatusText ALast)
{
    auto *box = NamedControl<QComboBox>(AParent, AName);
    for (int id = AFirst; id <= ALast; ++id)
        box->addItem(TaskText(static_cast<TTaskStatusText>(id)));
    return box;
}

QLabel *iconLabel(QWidget *AParent, const char *AName)
{
    auto *label = NamedControl<QLabel>(AParent, AName);
    // The fixed size leaves a small margin round the 16 pixel icon and keeps the name fields in
    // place while the icon changes.
    label->setFixedSize(20, 20);
    return label;
}

// The icon for a name the file system does not know: a folder, or a file of its type.
QIcon iconByName(const QString &AName, bool AFolder)
{
    // The provider is a temporary; the QIcon returned is a value of its own and outlives it.
    return AFolder ? QFileIconProvider().icon(QFileIconProvider::Folder) : FileTypeIconByName(AName);
}

QIcon localIcon(const QString &AName)
{
    // An existing path gets the icon the system has for it. For a path that does not exist only
    // the spelling is left to go by: "new/" gets the folder icon, "new.txt" that of its type.
    const QFileInfo info(AName);
    if (info.exists())
        return QFileIconProvider().icon(info);
    return iconByName(AName, AName.endsWith(u'/'));
}

QIcon remoteIcon(const QString &AName)
{
    // Goes by the spelling alone and never asks the local file system, where a path of the same
    // name could be something else. Either slash at the end marks a folder.
    return iconByName(AName, AName.endsWith(u'/') || AName.endsWith(u'\\'));
}

TDateTime dateOfPicker(const QDateTimeEdit *APicker)
{
    // Cuts the time of day: a picker loaded with 15 May 18:30 gives 15 May 00:00. Values therefore
    // cannot simply store this result over a loaded date.
    return QDateTimeToDateTime(QDateTime(APicker->date(), QTime(0, 0)));
}

} // namespace

// Builds the pages in tab order with empty titles; the titles come from the TS1 to TS4 caption
// rows. Nothing of a task is shown yet, that is left to Load. The timer is created here but starts
// in showEvent.
TPropertiesForm::TPropertiesForm(QWidget *AParent)
    : TfrmDlgTemplate(AParent)
{
    setObjectName(QStringLiteral("PropertiesForm"));
    setFixedSize(500, 470);
    HelpContext = 29;
    PageControl = NamedControl<QTabWidget>(pnlMain, "PageControl");
    TS1 = makeGeneralPage();
    PageControl->addTab(TS1, QString());

    TS2 = NamedControl<QWidget>(PageControl, "TS2");
    SchedulePage = new TTaskSchedulePage(TS2);
    lblNextTime = PlainLabel(TS2, QStringLiteral("lblNextTime"));
    lblNextTime->setWordWrap(true);
    auto *schedule = new QVBoxLayout(TS2);
    schedule->addWidget(SchedulePage, 1);
    schedule->addWidget(lblNextTime);
    PageControl->addTab(TS2, QString());

    TS3 = makeAdvancedPage();
    PageControl->addTab(TS3, QString());
    TS4 = makeResultsPage();
    PageControl->addTab(TS4, QString());
    PageControl->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PageControl);

    NextTimer = NamedControl<QTimer>(this, "NextTimer");
    // No signal of the schedule controls is connected to the preview. This tick is what picks up
    // an edit, within a second, and it also follows the clock as it passes a start time.
    NextTimer->setInterval(1000);
    connect(NextTimer, &QTimer::timeout, this, [this] { UpdateNextTime(); });

    // UpdateNextTime dereferences this task, so it must exist before Load or showEvent runs. It
    // lives in the form's own storage, apart from the tasks being edited.
    tmpTask = tmpStorage.TaskList().AddItem();
    // Made after the pages, when the named controls its texts are meant for exist.
    FLang = std::make_unique<TFormLangBinding>(this);
}

// Defined here because the header only forward declares TFormLangBinding, and the unique_ptr needs
// the complete type to delete it.
TPropertiesForm::~TPropertiesForm() = default;

QWidget *TPropertiesForm::makeGeneralPage()
{
    auto *page = NamedControl<QWidget>(PageControl, "TS1");
    TaskIcon1 = iconLabel(page, "TaskIcon1");
    edLocalName = NamedControl<QLineEdit>(page, "edLocalName");
    TaskIcon2 = iconLabel(page, "TaskIcon2");
    edRemoteName = NamedControl<QLineEdit>(page, "edRemoteName");
    // Three entries, Pending, Completed and Disabled, matching the indexes 0 to 2 of
    // TTaskProperties::Status. Index -1 leaves the box without a selection.
    cbStatus = textList(page, "cbStatus", strsPending, strsDisabled);
    edProfile = NamedControl<QLineEdit>(page, "edProfile");
    // The field shows a caption made from the site path, not the path itself, so typing here could
    // not be turned back into a site. Changes go through btnBrowse.
    edProfile->setReadOnly(true);
    btnBrowse = NamedControl<QPushButton>(page, "btnBrowse");
    cbTaskType = textList(page, "cbTaskType", strsDownload, strsSynchronize);
    btnAdvanced = NamedControl<QPushButton>(page, "btnAdvanced");
    lblMask = PlainLabel(page, QStringLiteral("lblMask"));
    edMask = NamedControl<QLineEdit>(page, "edMask");
    lblMaskNote = PlainLabel(page, QStringLiteral("lblMaskNote"));

    auto *grid = new QGridLayout(page);
    grid->addWidget(PlainLabel(page, QStringLiteral("lblLocalName")), 0, 0, 1, 3);
    grid->addWidget(TaskIcon1, 1, 0);
    grid->addWidget(edLocalName, 1, 1, 1, 2);
    grid->addWidget(PlainLabel(page, QStringLiteral("lblRemoteName")), 2, 0, 1, 3);
    grid->addWidget(TaskIcon2, 3, 0);
    grid->addWidget(edRemoteName, 3, 1, 1, 2);
    grid->addWidget(PlainLabel(page, QStringLiteral("lblStatus")), 4, 0, 1, 2);
    grid->addWidget(cbStatus, 4, 2);
    grid->addWidget(PlainLabel(page, QStringLiteral("lblProfile")), 5, 0, 1, 2);
    auto *profile = new QHBoxLayout;
    profile->addWidget(edProfile, 1);
    profile->addWidget(btnBrowse);
    grid->addLayout(profile, 5, 2);
    grid->addWidget(PlainLabel(page, QStringLiteral("lblTaskType")), 6, 0, 1, 2);
    auto *type = new QHBoxLayout;
    type->addWidget(cbTaskType, 1);
    type->addWidget(btnAdvanced);
    grid->addLayout(type, 6, 2);
    grid->addWidget(lblMask, 7, 0, 1, 3);
    grid->addWidget(edMask, 8, 1, 1, 2);
    grid->addWidget(lblMaskNote, 9, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(10, 1);

    // textChanged also fires for setText, so the icons follow Load as well as typing. Both fields
    // and both icon labels must exist before the first signal, since updateIcons reads all four.
    connect(edLocalName, &QLineEdit::textChanged, this, [this] { updateIcons(); });
    connect(edRemoteName, &QLineEdit::textChanged, this, [this] { updateIcons(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { browseClick(); });
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { advancedClick(); });
    return page;
}

QWidget *TPropertiesForm::makeAdvancedPage()
{
    auto *page = NamedControl<QWidget>(PageControl, "TS3");
    memComments = NamedControl<QPlainTextEdit>(page, "memComments");
    cbNotification = NamedControl<QComboBox>(page, "cbNotification");
    // The order never, on failure, always has to match TTaskSendMail, because the index is stored
    // into SendEMail by a cast. The texts are looked up here, once, when the page is built.
    cbNotification->addItem(MainText(QStringLiteral("PropertiesForm.IDS_NotifyNever"),
                                     QStringLiteral("Do not send e-mail notification")));
    cbNotification->addItem(MainText(QStringLiteral("PropertiesForm.IDS_NotifyOnFailure"),
                                     QStringLiteral("Send e-mail notification on failure")));
    cbNotification->addItem(MainText(QStringLiteral("PropertiesForm.IDS_NotifyAlways"),
                                     QStringLiteral("Always send e-mail notification")));
    // The long date format has no time part, so a time of day in a loaded date is not visible in
    // the picker.
    const QString longDate = QLocale().dateFormat(QLocale::LongFormat);
    dtStartDate = NamedControl<QDateTimeEdit>(page, "dtStartDate");
    dtStartDate->setDisplayFormat(longDate);
    chkEndDate = NamedControl<QCheckBox>(page, "chkEndDate");
    dtEndDate = NamedControl<QDateTimeEdit>(page, "dtEndDate");
    dtEndDate->setDisplayFormat(longDate);

    auto *grid = new QGridLayout(page);
    grid->addWidget(PlainLabel(page, QStringLiteral("lblComments")), 0, 0, 1, 2);
    grid->addWidget(memComments, 1, 0, 1, 2);
    grid->addWidget(PlainLabel(page, QStringLiteral("lblNotification")), 2, 0);
    grid->addWidget(cbNotification, 2, 1);
    grid->addWidget(PlainLabel(page, QStringLiteral("lblStartDate")), 3, 0);
    grid->addWidget(dtStartDate, 3, 1);
    grid->addWidget(chkEndDate, 4, 0);
    grid->addWidget(dtEndDate, 4, 1);
    grid->setColumnStretch(1, 1);
    // toggled fires only when the tick changes. Loading a task without an end date into an
    // unticked box sends nothing, which is why Load and showEvent also set the enabled state
    // themselves.
    connect(chkEndDate, &QCheckBox::toggled, dtEndDate, &QWidget::setEnabled);
    return page;
}

QWidget *TPropertiesForm::makeResultsPage()
{
    auto *page = NamedControl<QWidget>(PageControl, "TS4");
    lblLastRun = PlainLabel(page, QStringLiteral("lblLastRun"));
    memLastResult = NamedControl<QPlainTextEdit>(page, "memLastResult");
    memlOG = NamedControl<QPlainTextEdit>(page, "memlOG");
    for (QPlainTextEdit *memo : {memLastResult, memlOG}) {
        memo->setReadOnly(true);
        // Without wrapping, a log entry stays on its own line and long ones are reached by
        // scrolling.
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    auto *grid = new QGridLayout(page);
    grid->addWidget(PlainLabel(page, QStringLiteral("lblLastRunCaption")), 0, 0);
    grid->addWidget(lblLastRun, 0, 1);
    grid->addWidget(PlainLabel(page, QStringLiteral("lblLastResult")), 1, 0, 1, 2);
    grid->addWidget(memLastResult, 2, 0, 1, 2);
    grid->addWidget(PlainLabel(page, QStringLiteral("lblLog")), 3, 0, 1, 2);
    grid->addWidget(memlOG, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    return page;
}

// Needs a list with at least one task and no null pointers, as TTaskProperties::Of dereferences
// them. The controls are filled first, then the shown dates are noted, and the preview comes last
// because it reads everything back through Values.
void TPropertiesForm::Load(const QList<TOrvoFTPTask *> &ATasks)
{
    FLoaded = TTaskProperties::Of(ATasks);
    edLocalName->setText(FLoaded.LocalName);
    edRemoteName->setText(FLoaded.RemoteName);
    for (QLineEdit *edit : {edLocalName, edRemoteName}) {
        edit->setReadOnly(FLoaded.NamesReadOnly);
        // Read-only names look like the dialog's face.
        if (FLoaded.NamesReadOnly) {
            // Only the Base colour, the field's background, is replaced in a copy of its palette;
            // the text colour stays.
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, palette.color(QPalette::Window));
            edit->setPalette(palette);
        }
    }
    for (QWidget *control : {static_cast<QWidget *>(lblMask), static_cast<QWidget *>(edMask),
                             static_cast<QWidget *>(lblMaskNote)})
        control->setVisible(FLoaded.MaskVisible);
    edMask->setText(FLoaded.FileMask);
    // The mask is for viewing: Values passes it on from the snapshot and StoreInto does not write
    // it to a task.
    edMask->setReadOnly(true);
    ShowProfile(FLoaded.Profile);
    FServerID = FLoaded.ServerID;
    lblLastRun->setText(FLoaded.LastRun);
    memComments->setPlainText(FLoaded.Comments);
    memLastResult->setPlainText(FLoaded.LastResults.join(u'\n'));
    memlOG->setPlainText(FLoaded.Log.join(u'\n'));
    cbTaskType->setCurrentIndex(FLoaded.TaskType);
    // A status outside the list arrives as -1, which clears the selection; Values then returns -1
    // again unless the user picks an entry.
    cbStatus->setCurrentIndex(FLoaded.Status);
    cbNotification->setCurrentIndex(FLoaded.Notification);
    SchedulePage->Load(FLoaded.Schedule);
    dtStartDate->setDateTime(DateTimeToQDateTime(FLoaded.StartDate));
    chkEndDate->setChecked(FLoaded.HasEndDate);
    dtEndDate->setDateTime(DateTimeToQDateTime(FLoaded.EndDate));
    dtEndDate->setEnabled(FLoaded.HasEndDate);
    // Read back from the pickers rather than taken from FLoaded, so that they hold exactly what
    // the pickers give for an untouched date. This must follow the setDateTime calls.
    FShownStartDate = dateOfPicker(dtStartDate);
    FShownEndDate = dateOfPicker(dtEndDate);
    // A working copy: the Advanced button edits it, and Values puts it into the result. FLoaded
    // keeps the loaded state.
    FAdvanced = FLoaded.Advanced;
    updateIcons();
    UpdateNextTime();
}

TTaskProperties TPropertiesForm::Values() const
{
    // Starting from the snapshot carries along what has no editable control, such as
    // NamesReadOnly, the mask, the last run and the log.
    TTaskProperties values = FLoaded;
    values.LocalName = edLocalName->text();
    values.RemoteName = edRemoteName->text();
    values.Status = cbStatus->currentIndex();
    values.Profile = FProfilePath;
    values.ServerID = FServerID;
    values.TaskType = cbTaskType->currentIndex();
    values.Schedule = SchedulePage->Values();
    values.Comments = memComments->toPlainText();
    values.Notification = cbNotification->currentIndex();
    // Passes the loaded date, the picker's date right after loading and its date now. If the last
    // two are equal the user left the date alone, and the loaded value with its time of day can
    // stay; comparing with FLoaded directly would see 18:30 against 00:00 as a change.
    values.StartDate = KeptUnlessChanged(FLoaded.StartDate, FShownStartDate, dateOfPicker(dtStartDate));
    values.HasEndDate = chkEndDate->isChecked();
    values.EndDate = KeptUnlessChanged(FLoaded.EndDate, FShownEndDate, dateOfPicker(dtEndDate));
    values.Advanced = FAdvanced;
    return values;
}

void TPropertiesForm::UpdateNextTime()
{
    // Writes to the private task only. The same fields are overwritten at each tick, so one task
    // serves for the whole life of the form.
    Values().StorePreview(*tmpTask);
    lblNextTime->setText(NextStartText(tmpTask->CalculateNextTime(Clock())));
}

void TPropertiesForm::updateIcons()
{
    TaskIcon1->setPixmap(localIcon(edLocalName->text()).pixmap(16, 16));
    TaskIcon2->setPixmap(remoteIcon(edRemoteName->text()).pixmap(16, 16));
}

void TPropertiesForm::browseClick()
{
    QString path;
    // The profile stays as it was when the choice is not confirmed.
    if (SelectTaskSite(FServerID, path))
        ShowProfile(path);
}

void TPropertiesForm::ShowProfile(const QString &APath)
{
    // The path is kept apart from the field because the field holds only its caption; Values reads
    // FProfilePath.
    FProfilePath = APath;
    edProfile->setText(TSiteStore::SitePathCaption(APath));
}

void TPropertiesForm::advancedClick()
{
    // Uses the type selected in the box at this moment, not the loaded one, so a type changed on
    // the General page takes effect here before OK.
    FAdvanced.Edit(static_cast<TTaskType>(cbTaskType->currentIndex()));
}

void TPropertiesForm::showEvent(QShowEvent *AEvent)
{
    TfrmDlgTemplate::showEvent(AEvent);
    dtEndDate->setEnabled(chkEndDate->isChecked());
    // Fills the line at once; the first tick comes a second later.
    UpdateNextTime();
    NextTimer->start();
    raise();
    activateWindow();
}

void TPropertiesForm::done(int AResult)
{
    // In Qt accept and reject both end in done, so the timer stops however the dialog is closed.
    // The controls remain readable afterwards, which ExecuteTaskProperties needs for its call of
    // Values.
    NextTimer->stop();
    TfrmDlgTemplate::done(AResult);
}

bool ExecuteTaskProperties(const QList<TOrvoFTPTask *> &ATasks)
{
    // Tests the first task before a form is built, since Of reads nearly everything from it.
    if (ATasks.isEmpty() || !ATasks.first())
        return false;
    TPropertiesForm form(QApplication::activeWindow());
    form.Load(ATasks);
    if (form.exec() != QDialog::Accepted)
        return false;
    // The form is still alive on the stack here, so Values can read its controls although the
    // window is closed.
    form.Values().StoreInto(ATasks);
    return true;
}
