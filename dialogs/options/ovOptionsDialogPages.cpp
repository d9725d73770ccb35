/*
 * Builds the widgets of the Preferences pages without values or captions, and gives them the
 * object names by which the dialog later finds, fills and translates them. Small factories make a
 * named control, TGroup places controls row by row in a group box, and one function a page puts
 * the groups together. Drop-down entries are the exception: they are loaded here from the
 * translation rows. Widgets are owned by their Qt parents, so the local helpers can go once a page
 * is laid out. The order of the pages is part of the contract, as other tables are indexed by tab
 * position.
 */
#include "dialogs/options/ovOptionsDialogPages.h"

#include "engine/globals/ovServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Returns the pointer with its own type, so a widget can be made, named and placed in one
// expression.
template <class T>
T *named(T *AWidget, const char *AName)
{
    // The name is copied into the object, so callers may pass the characters of a temporary byte
    // array.
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

// A list's items: the translation row "frmFTPOptions.<list>.Items", one item a line.
QComboBox *combo(QWidget *AParent, const char *AName)
{
    // For "cbDoubleClickAction" the row "frmFTPOptions.cbDoubleClickAction.Items" gives three
    // entries.
    auto *box = named(new QComboBox(AParent), AName);
    const QString items =
        MainText(QStringLiteral("frmFTPOptions.%1.Items").arg(QLatin1String(AName)), QString());
    // Splitting an empty text would give one blank entry, so a list without a row is left empty
    // for its later owner to fill.
    if (!items.isEmpty())
        box->addItems(items.split(u'\n'));
    return box;
}

// Made without text, as its caption is found by name. The buddy is the control that gets the focus
// through the label's shortcut key; null means there is none.
QLabel *label(QWidget *AParent, const char *AName, QWidget *ABuddy = nullptr)
{
    auto *result = named(new QLabel(AParent), AName);
    result->setBuddy(ABuddy);
    return result;
}

// No range is set here, so the box has Qt's 0 to 99 until FillOptionControls gives it the model's
// range and step.
QSpinBox *spin(QWidget *AParent, const char *AName)
{
    auto *result = named(new QSpinBox(AParent), AName);
    result->setMinimumWidth(80);
    return result;
}

QLineEdit *secretEdit(QWidget *AParent, const char *AName)
{
    auto *edit = named(new QLineEdit(AParent), AName);
    // Masks the display only: text() still returns what was typed, so the field is filled and read
    // like an ordinary edit.
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    return edit;
}

// A list box of extensions in columns.
QListWidget *columnList(QWidget *AParent, const char *AName, int AColumnWidth)
{
    auto *list = named(new QListWidget(AParent), AName);
    // Items run downwards and wrap into a new column when the height is used up; Adjust repeats
    // this layout whenever the list is resized.
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    // Cells follow the font: with a font height of 16 a cell is 20 high, and the minimum height
    // below becomes 120, about six rows.
    list->setGridSize(QSize(AColumnWidth, list->fontMetrics().height() + 4));
    list->setMinimumHeight(6 * (list->fontMetrics().height() + 4));
    return list;
}

// A group with a grid: rows of a label and its control, or of a control across both columns.
class TGroup
{
public:
    // FBox is declared before FGrid and so exists when the grid is installed on it. The object
    // itself owns nothing: box and grid belong to the page's widget tree and outlive it.
    TGroup(QWidget *APage, QVBoxLayout *APageLayout, const char *AName)
        : FBox(named(new QGroupBox(APage), AName)), FGrid(new QGridLayout(FBox))
    {
        // Spare width goes to the control column, while the label column stays as narrow as its
        // texts allow.
        FGrid->setColumnStretch(1, 1);
        FGrid->setVerticalSpacing(4);
        APageLayout->addWidget(FBox);
    }
    QGroupBox *Box() const { return FBox; }

    // Takes the next row across both columns and hands the widget back, so the caller can go on
    // setting it up.
    template <class T>
    T *Whole(T *AWidget)
    {
        FGrid->addWidget(AWidget, FRow++, 0, 1, 2);
        return AWidget;
    }
    // The row counter moves on with the second call only, so both parts share a row: from 3, the
    // label goes to column 0 and the control to column 1 of row 3, and the next row is 4.
    template <class T>
    T *Labelled(const char *ALabel, T *AWidget)
    {
        FGrid->addWidget(label(FBox, ALabel, AWidget), FRow, 0);
        FGrid->addWidget(AWidget, FRow++, 1);
        return AWidget;
    }
    // Widgets side by side in the control column, after an optional label.
    void Line(const char *ALabel, std::initializer_list<QWidget *> AWidgets)
    {
        // The list of widgets must not be empty, because its first entry decides the indent and
        // becomes the label's buddy.
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        // A line of labelled values under a check box is indented below it.
        if (!ALabel && qobject_cast<QLabel *>(*AWidgets.begin()))
            line->setContentsMargins(20, 0, 0, 0);
        for (QWidget *widget : AWidgets)
            line->addWidget(widget);
        // Takes up the rest of the width, so the widgets stay together on the left instead of
        // being stretched.
        line->addStretch(1);
        if (ALabel) {
            FGrid->addWidget(label(FBox, ALabel, *AWidgets.begin()), FRow, 0);
            FGrid->addLayout(line, FRow++, 1);
        } else {
            // Without a label the line starts in the first column and spans both.
            FGrid->addLayout(line, FRow++, 0, 1, 2);
        }
    }

private:
    QGroupBox *FBox;
    QGridLayout *FGrid;
    // The next free row, shared by the three placing methods, so rows appear in the order of the
    // calls.
    int FRow = 0;
};

// A page: its icon and two header lines, then its groups.
QWidget *page(QTabWidget *APages, int AIndex, QVBoxLayout *&ALayout)
{
    // Creates the page, adds it as the next tab and hands its layout back through ALayout for the
    // groups to go in. AIndex picks the name from the table but does not place the tab, so the
    // pages have to be created in index order.
    auto *result = named(new QWidget(APages), OptionsPageNames[AIndex]);
    ALayout = new QVBoxLayout(result);
    auto *header = new QGridLayout;
    // Header names are derived from the page's: "tsGeneral" gives "General", and from it
    // "imgGeneral", "lblGeneralTitle" and "lblGeneralInfo". Renaming a page therefore means
    // renaming its translation rows too.
    const QByteArray stem = QByteArray(OptionsPageNames[AIndex]).mid(2);
    auto *image = named(new QLabel(result), QByteArray("img" + stem).constData());
    // The fixed size keeps the space reserved even when no icon is supplied, so the header lines
    // stay aligned from page to page.
    image->setFixedSize(32, 32);
    header->addWidget(image, 0, 0, 2, 1);
    auto *title = named(new QLabel(result), QByteArray("lbl" + stem + "Title").constData());
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title, 0, 1);
    header->addWidget(named(new QLabel(result), QByteArray("lbl" + stem + "Info").constData()), 1, 1);
    header->setColumnStretch(1, 1);
    ALayout->addLayout(header);
    // The tab starts with an empty title; its text has a translation row under the page's name.
    APages->addTab(result, QString());
    return result;
}

void generalPage(QTabWidget *APages)
{
    QVBoxLayout *layout;
    QWidget *p = page(APages, 0, layout);
    TGroup appearance(p, layout, "gbAppearance");
    QWidget *g = appearance.Box();
    appearance.Whole(named(new QCheckBox(g), "ckbHighlight"));
    appearance.Whole(named(new QCheckBox(g), "ckbHTMLHighlighting"));
    appearance.Whole(named(new QCheckBox(g), "chkDisplayNumerical"));
    appearance.Labelled("lblLanguage", combo(g, "cbLanguage"));
    // The theme names are not among the dialog's rows; the dialog adds them after the pages are
    // built.
    appearance.Labelled("lblTheme", combo(g, "cbTheme"));

    TGroup behavior(p, layout, "gbBehavior");
    // From here on, new controls get the second group as their parent. Forgetting this switch
    // would create them in the first box.
    g = behavior.Box();
    behavior.Labelled("lblStartMode", combo(g, "cbStartMode"));
    behavior.Whole(named(new QCheckBox(g), "ckbHidePWD"));
    behavior.Whole(named(new QCheckBox(g), "ckbUseInternalViewer"));
    auto *browse = named(new QPushButton(g), "btBrowseQuickView");
    browse->setFixedWidth(30);
    auto *folder = named(new QLineEdit(g), "edQuickFolder");
    folder->setMinimumWidth(260);
    behavior.Line("lblQuickFolder", {folder, browse});
    behavior.Line("lblMaxQuickViewFolderSize", {spin(g, "seMaxQuickViewFolderSize"), label(g, "lblMB")});
    // A line that begins with a check box is not indented; that is kept for lines beginning with a
    // label.
    behavior.Line(nullptr, {named(new QCheckBox(g), "ckbSounds"), named(new QPushButton(g), "btSounds")});
    behavior.Labelled("lblDoubleClickAction", combo(g, "cbDoubleClickAction"));
    // Absorbs the spare height below the groups, so they stay at the top of the page at their
    // natural size.
    layout->addStretch(1);
}

void advancedPage(QTabWidget *APages)
{
    QVBoxLayout *layout;
    QWidget *p = page(APages, 1, layout);
    TGroup additional(p, layout, "gbAdditional");
    // The order of the names is the order of the rows on the page. Each name also has to match a
    // caption row and the name the model uses.
    for (const char *name : {"ckbDelTransfers", "ckbReanimate", "ckbMonitorClipboard", "ckbReadFullContent",
                             "ckbUseMultiConnections", "ckbPreserveTime", "ckbPreserveTimeU", "ckbOnlyNewOnDir",
                             "ckbDelNonEmptyDirs", "ckbDragDirs"})
        additional.Whole(named(new QCheckBox(additional.Box()), name));

    TGroup defaults(p, layout, "gbDefaults");
    QWidget *g = defaults.Box();
    defaults.Labelled("lblDefArchive", combo(g, "cbDefArchive"));
    defaults.Labelled("lblEmail", named(new QLineEdit(g), "edEmail"));
    // A plain edit rather than a spin box, so the port passes through the model as text and gets
    // no range from it.
    defaults.Labelled("lblDefaultPort", named(new QLineEdit(g), "edDefaultPort"));
    defaults.Whole(named(new QCheckBox(g), "ckbPassiveByDefault"));
    defaults.Whole(label(g, "lblDefaultAction"));
    // Download and upload offer the same kind of list and are built alike, label and drop-down
    // taken from each pair.
    for (const auto &[labelName, comboName] : {std::pair{"lblDefaultDownload", "cbDefaultDownload"},
                                               std::pair{"lblDefaultUpload", "cbDefaultUpload"}}) {
        QComboBox *actions = defaults.Labelled(labelName, combo(g, comboName));
        // The drop-down is as wide as its widest item.
        int widest = 0;
        for (int i = 0; i < actions->count(); ++i)
            widest = std::max(widest, actions->fontMetrics().horizontalAdvance(actions->itemText(i)));
        // Widens the opened list alone: if the longest entry measures 300, the list is at least
        // 320 wide, while the closed box may be narrower. The entries have to be in already, which
        // combo() has seen to.
        actions->view()->setMinimumWidth(widest + 20);
    }
    layout->addStretch(1);
}

void connectionPage(QTabWidget *APages)
{
    QVBoxLayout *layout;
    QWidget *p = page(APages, 2, layout);
    TGroup connection(p, layout, "gbConnection");
    QWidget *g = connection.Box();
    // Single spin boxes go through Line rather than Labelled, because its trailing stretch keeps
    // them from filling the whole column.
    connection.Line("lblConNum", {spin(g, "seConNum")});
    connection.Line("lblTimeOut", {spin(g, "seTimeOut")});
    connection.Line("lblWait", {spin(g, "seWait")});
    connection.Line("lblReanimateInterval", {spin(g, "seReanimateInterval")});
    connection.Whole(named(new QCheckBox(g), "ckbAutoDial"));
    connection.Whole(named(new QCheckBox(g), "ckbDialupHangup"));
    connection.Whole(named(new QCheckBox(g), "ckbUsePortRange"));
    // Begins with a label and has no row label, so it is indented under the port range box whose
    // state governs it. The speed and multi-part lines below follow the same pattern.
    connection.Line(nullptr, {label(g, "lblMinPortRange"), spin(g, "edMinPortRange"), label(g, "lblMaxPortRange"),
                              spin(g, "edMaxPortRange")});
    connection.Whole(named(new QCheckBox(g), "chbRememberDontSavePW"));

    TGroup transfers(p, layout, "gbTransfers");
    g = transfers.Box();
    transfers.Line("lblNumAttempts", {spin(g, "seNumAttempts")});
    transfers.Line("lblSimultTransf", {spin(g, "seSimultTransf")});
    transfers.Whole(named(new QCheckBox(g), "ckbAutoResume"));
    transfers.Whole(named(new QCheckBox(g), "ckbLimitSpeed"));
    transfers.Line(nullptr, {label(g, "lblUpLimit"), spin(g, "seUpLimit"), label(g, "lblDownLimit"),
                             spin(g, "seDownLimit")});
    transfers.Whole(named(new QCheckBox(g), "ckbUseMultipartDownload"));
    transfers.Line(nullptr, {label(g, "lblMultipartSize"), spin(g, "spinMultipartSize"), label(g, "lblMultipartCount"),
                             spin(g, "spinMultipartCount")});
    layout->addStretch(1);
}

// Builds the same five rows for either kind of connection, with the kind inserted in the middle of
// the names: "FTP" gives "cbFTPConnectionType" and "edFTPProxyServer", "HTTP" the matching set. A
// field added here appears in both groups and needs a caption row for each.
void proxyGroup(QWidget *APage, QVBoxLayout *ALayout, const char *AGroup, const QByteArray &AKind)
{
    TGroup group(APage, ALayout, AGroup);
    QWidget *g = group.Box();
    // The byte array returned lives until the end of the calling statement, long enough for
    // named() to copy its characters.
    const auto name = [&AKind](const char *APrefix, const char *ARest) { return QByteArray(APrefix + AKind + ARest); };
    group.Labelled(name("lbl", "ConnectionType").constData(), combo(g, name("cb", "ConnectionType").constData()));
    group.Labelled(name("lbl", "ProxyServer").constData(), named(new QLineEdit(g), name("ed", "ProxyServer").constData()));
    group.Labelled(name("lbl", "ProxyPort").constData(), named(new QLineEdit(g), name("ed", "ProxyPort").constData()));
    group.Labelled(name("lbl", "ProxyUser").constData(), named(new QLineEdit(g), name("ed", "ProxyUser").constData()));
    group.Labelled(name("lbl", "ProxyPassword").constData(), secretEdit(g, name("ed", "ProxyPassword").constData()));
}

void networkPage(QTabWidget *APages)
{
    QVBoxLayout *layout;
    QWidget *p = page(APages, 3, layout);
    proxyGroup(p, layout, "gbFTPProxy", "FTP");
    proxyGroup(p, layout, "gbHTTPProxy", "HTTP");
    layout->addStretch(1);
}

void fileTypesPage(QTabWidget *APages)
{
    QVBoxLayout *layout;
    QWidget *p = page(APages, 4, layout);
    TGroup automatic(p, layout, "gbAutomatic");
    QWidget *g = automatic.Box();
    automatic.Whole(label(g, "lblASCIIExt"));
    automatic.Whole(columnList(g, "lbExtensions", 180));
    automatic.Line(nullptr, {named(new QLineEdit(g), "edASCIIExt"), named(new QPushButton(g), "btAddExt"),
                             named(new QPushButton(g), "btRemoveExt")});
    // The note is a long text; without wrapping it would force the page to the width of a single
    // line.
    QLabel *note = automatic.Whole(label(g, "lblAutoNote"));
    note->setWordWrap(true);
    automatic.Whole(named(new QCheckBox(g), "chkNoExtASCII"));
    automatic.Whole(named(new QCheckBox(g), "chkDotFileASCII"));

    // The buttons are direct children of one group box, which makes them exclude each other. Their
    // order of creation is the value stored in the model: 0 for automatic, 1 for binary and 2 for
    // ASCII. Reordering the names would change the meaning of existing values.
    auto *modes = named(new QGroupBox(p), "rgTransferType");
    auto *row = new QHBoxLayout(modes);
    for (const char *name : {"rbAutomatic", "rbBinary", "rbASCII"})
        row->addWidget(named(new QRadioButton(modes), name));
    layout->addWidget(modes);
    layout->addStretch(1);
}

void webOptimizationPage(QTabWidget *APages)
{
    QVBoxLayout *layout;
    QWidget *p = page(APages, 5, layout);
    TGroup supported(p, layout, "gbSupported");
    QWidget *g = supported.Box();
    // The rows of this list carry ticks. They are not set up here but come with the items, when
    // the dialog is filled or an extension is added.
    supported.Whole(columnList(g, "ckbOptimization", 120));
    supported.Line(nullptr, {named(new QLineEdit(g), "edtExtOpt"), named(new QPushButton(g), "btAddExtOpt"),
                             named(new QPushButton(g), "btnRemoveOpt")});
    TGroup reduce(p, layout, "gbReduce");
    for (const char *name : {"chkSpaces", "chkTabs", "chkReturns"})
        reduce.Whole(named(new QCheckBox(reduce.Box()), name));
    layout->addStretch(1);
}

// Has to remain the last page, since the dialog shows or hides the tab at the highest index
// depending on the Task Planner service.
void taskPlannerPage(QTabWidget *APages)
{
    QVBoxLayout *layout;
    QWidget *p = page(APages, 6, layout);
    TGroup general(p, layout, "gbTaskPlannerGeneral");
    QWidget *g = general.Box();
    general.Whole(named(new QCheckBox(g), "chkSaveLog"));
    general.Line("lblMaxLogSize", {spin(g, "seMaxLogSize")});
    TGroup mail(p, layout, "gbEMail");
    g = mail.Box();
    mail.Labelled("lblAdminEMail", named(new QLineEdit(g), "edtAdminEMail"));
    mail.Labelled("lblProgramEMail", named(new QLineEdit(g), "edtProgramEMail"));
    mail.Labelled("lblSMTPServer", named(new QLineEdit(g), "edtSMTPServer"));
    mail.Labelled("lblSMTPPort", named(new QLineEdit(g), "edtSMTPPort"));
    // The box governs the fields that follow; the dialog updates their enabled state when it is
    // toggled.
    mail.Whole(named(new QCheckBox(g), "chkSMTP"));
    mail.Labelled("lblSMTPAccount", named(new QLineEdit(g), "edtSMTPAccount"));
    mail.Labelled("lblSMTPPassword", secretEdit(g, "edtSMTPPassword"));
    mail.Labelled("lblSMTPCertificate", named(new QLineEdit(g), "edtSMTPCertificate"));
    layout->addStretch(1);
}

} // namespace

// The calls run in the order of the indexes 0 to 6 that the functions pass to page(). Names, icons
// and help topics are looked up by tab position, so a new or moved page needs the same change in
// those tables.
QTabWidget *CreateOptionsPages(QWidget *AForm)
{
    auto *pages = named(new QTabWidget(AForm), "pcOptions");
    generalPage(pages);
    advancedPage(pages);
    connectionPage(pages);
    networkPage(pages);
    fileTypesPage(pages);
    webOptimizationPage(pages);
    taskPlannerPage(pages);
    return pages;
}
