/*
 * Shows the properties of the selected remote objects and lets the user change their permissions.
 * The constructor reduces the selection to FInfo, and Fill puts that into the controls and the
 * permission model FPermissions. A click on a box or typing in the numeric field goes into the
 * model first, then ShowPermissions copies the model back to both, so they cannot drift apart.
 * After OK ExecuteRemoteObjectProperties works out the changes from the selection and the model
 * and applies them.
 */
#include "dialogs/fileops/ovRemObjProps.h"

#include "dialogs/common/ovNamedControl.h"
#include "dialogs/fileops/ovPermissionBoxes.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/globals/ovUserPrompts.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/globals/ovServices.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The rows of the permission boxes come from a shared macro that takes the form's name as prefix.
// The IDS_ rows are texts with placeholders or fixed phrases, not captions of controls.
constexpr TTranslationRow kRemObjPropsRows[] = {
    {"frmRemObjProps.tsGeneral.Caption", "General"},
    {"frmRemObjProps.tsAdvanced.Caption", "Advanced"},
    {"frmRemObjProps.lblTypeCaption.Caption", "Type:"},
    {"frmRemObjProps.lblLocationCaption.Caption", "Location:"},
    {"frmRemObjProps.lblSizeCaption.Caption", "Size:"},
    {"frmRemObjProps.lblDateCaption.Caption", "Date:"},
    {"frmRemObjProps.lblOwnerCaption.Caption", "Owner:"},
    {"frmRemObjProps.lblGroupCaption.Caption", "Group:"},
    {"frmRemObjProps.lblUnixOnly.Caption", "This command can usually be executed only on UNIX hosts."},
    {"frmRemObjProps.lblAttributes.Caption", "Attributes:"},
    {"frmRemObjProps.lblNumeric.Caption", "Numeric value:"},
    ORVO_PERMISSION_BOX_ROWS("frmRemObjProps"),
    {"IDS_RemObjSize", "%.2fKB (%d bytes)"},
    {"IDS_RemObjCaption", "%s Properties"},
    {"IDS_RemObjMultipleObjects", "Multiple objects"},
    {"IDS_RemObjMultipleTypes", "Multiple types"},
    {"IDS_RemObjDifferentOwners", "Different owners"},
    {"IDS_RemObjDifferentGroups", "Different groups"},
    {"IDS_RemObjAttributesModified", "Attributes for %s file modified"},
};
const TTranslationRowsRegistrar kRemObjPropsRegistrar{kRemObjPropsRows};

// A path that does not fit is shortened in the middle, so both its start and its end show.
class TMiddleElidedLabel : public QLabel
{
public:
    // The text of this label depends on its width, so its width must not depend on the text: the
    // Ignored policy and the minimum of 1 keep a long path from stretching the page. Plain text
    // format shows a path containing markup characters literally.
    TMiddleElidedLabel(QWidget *AParent, const QString &AName) : QLabel(AParent)
    {
        setObjectName(AName);
        setTextFormat(Qt::PlainText);
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void SetFullText(const QString &AText)
    {
        // text() holds only the shortened form, so the full path is kept to cut it anew when the
        // label grows.
        FFullText = AText;
        setToolTip(AText);
        Elide();
    }

protected:
    void resizeEvent(QResizeEvent *AEvent) override
    {
        QLabel::resizeEvent(AEvent);
        // The first call of SetFullText may come before the layout has given the label its width;
        // this corrects the text then and on later resizes.
        Elide();
    }

private:
    void Elide() { setText(fontMetrics().elidedText(FFullText, Qt::ElideMiddle, width())); }
    QString FFullText;
};

// The picture and type name of the objects, from their names only: a remote name never reaches
// the local file system.
void TypeOf(const TRemoteObjectsInfo &AInfo, QIcon &AIcon, QString &ATypeName)
{
    // Picks one of three cases: several entries, a folder, or a single file.
    const QMimeDatabase types;
    const QFileIconProvider icons;
    if (AInfo.Kind == TRemoteObjectsInfo::SeveralEntries) {
        // The second argument is the fallback for when the icon theme has no such picture.
        AIcon = QIcon::fromTheme(QStringLiteral("edit-copy"), icons.icon(QFileIconProvider::File));
        ATypeName = MainText(QStringLiteral("IDS_RemObjMultipleTypes"), QStringLiteral("Multiple types"));
        return;
    }
    if (AInfo.IsFolder) {
        AIcon = icons.icon(QFileIconProvider::Folder);
        ATypeName = types.mimeTypeForName(QStringLiteral("inode/directory")).comment();
        return;
    }
    // Matches name patterns only, without opening a file, and gives an empty list for an unknown
    // name. So notes.txt is found as plain text, and a name without a known pattern falls back to
    // the general binary type.
    const QList<QMimeType> byName = types.mimeTypesForFileName(AInfo.Name);
    const QMimeType type =
        byName.isEmpty() ? types.mimeTypeForName(QStringLiteral("application/octet-stream")) : byName.first();
    // Tries the icon of the exact type, then that of its general group, then the plain file icon,
    // so there is a picture even without a matching theme.
    AIcon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), icons.icon(QFileIconProvider::File)));
    ATypeName = type.comment();
}

} // namespace

// FInfo is taken from the selection once, before any control exists; the selection itself is not
// kept, and the caller passes it again when the changes are applied. Controls come first, then the
// handlers, and Fill last because it touches nearly all of them.
TfrmRemObjProps::TfrmRemObjProps(QWidget *AParent, const TRemoteObjectsSelection &ASelection)
    : TfrmDlgTemplate(AParent), FInfo(RemoteObjectsInfo(ASelection))
{
    setObjectName(QStringLiteral("frmRemObjProps"));
    setFixedSize(400, 360);
    HelpContext = 12;
    auto *page = new QVBoxLayout(pnlMain);
    page->setContentsMargins(8, 8, 8, 8);
    pgcProps = NamedControl<QTabWidget>(pnlMain, "pgcProps");
    page->addWidget(pgcProps);
    tsGeneral = NamedControl<QWidget>(pgcProps, "tsGeneral");
    tsAdvanced = NamedControl<QWidget>(pgcProps, "tsAdvanced");
    pgcProps->addTab(tsGeneral, QString());
    pgcProps->addTab(tsAdvanced, QString());

    imgIcon = NamedControl<QLabel>(tsGeneral, "imgIcon");
    lblName = PlainLabel(tsGeneral, QStringLiteral("lblName"));
    lblTypeCaption = NamedControl<QLabel>(tsGeneral, "lblTypeCaption");
    lblType = PlainLabel(tsGeneral, QStringLiteral("lblType"));
    lblLocationCaption = NamedControl<QLabel>(tsGeneral, "lblLocationCaption");
    // Must stay a TMiddleElidedLabel, since Fill casts the plain QLabel pointer back to that type
    // without a check.
    lblLocation = new TMiddleElidedLabel(tsGeneral, QStringLiteral("lblLocation"));
    lblSizeCaption = NamedControl<QLabel>(tsGeneral, "lblSizeCaption");
    lblSize = PlainLabel(tsGeneral, QStringLiteral("lblSize"));
    lblDateCaption = NamedControl<QLabel>(tsGeneral, "lblDateCaption");
    lblDate = PlainLabel(tsGeneral, QStringLiteral("lblDate"));
    lblOwnerCaption = NamedControl<QLabel>(tsGeneral, "lblOwnerCaption");
    lblOwner = PlainLabel(tsGeneral, QStringLiteral("lblOwner"));
    lblGroupCaption = NamedControl<QLabel>(tsGeneral, "lblGroupCaption");
    lblGroup = PlainLabel(tsGeneral, QStringLiteral("lblGroup"));
    auto *line = new QFrame(tsGeneral);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *general = new QGridLayout(tsGeneral);
    general->setColumnStretch(1, 1);
    general->addWidget(imgIcon, 0, 0);
    general->addWidget(lblName, 0, 1);
    general->addWidget(line, 1, 0, 1, 2);
    const std::pair<QLabel *, QLabel *> rows[] = {{lblTypeCaption, lblType},   {lblLocationCaption, lblLocation},
                                                  {lblSizeCaption, lblSize},   {lblDateCaption, lblDate},
                                                  {lblOwnerCaption, lblOwner}, {lblGroupCaption, lblGroup}};
    // Rows 0 and 1 are taken by the icon with the name and by the line. The six pairs fill rows 2
    // to 7, and the stretch after the loop lands on row 8, pushing them to the top.
    int row = 2;
    for (const auto &[caption, value] : rows) {
        general->addWidget(caption, row, 0);
        // The increment belongs in this second call, so that caption and value share a row.
        general->addWidget(value, row++, 1);
    }
    general->setRowStretch(row, 1);

    lblUnixOnly = NamedControl<QLabel>(tsAdvanced, "lblUnixOnly");
    lblUnixOnly->setWordWrap(true);
    lblAttributes = NamedControl<QLabel>(tsAdvanced, "lblAttributes");
    pnlPermissions = new TPermissionBoxes(tsAdvanced);
    lblNumeric = NamedControl<QLabel>(tsAdvanced, "lblNumeric");
    edNumeric = NamedControl<QLineEdit>(tsAdvanced, "edNumeric");
    edNumeric->setMaxLength(3);
    // Limits typing to octal digits and allows an empty field, which the model reads as 0. The
    // field owns the validator.
    edNumeric->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-7]{0,3}")), edNumeric));
    edNumeric->setMaximumWidth(60);
    lblNumeric->setBuddy(edNumeric);
    auto *numeric = new QHBoxLayout;
    numeric->addWidget(lblNumeric);
    numeric->addWidget(edNumeric);
    numeric->addStretch(1);
    auto *advanced = new QVBoxLayout(tsAdvanced);
    advanced->addWidget(lblUnixOnly);
    advanced->addWidget(lblAttributes);
    advanced->addWidget(pnlPermissions);
    advanced->addLayout(numeric);
    advanced->addStretch(1);

    FLang = std::make_unique<TFormLangBinding>(this);

    // The handler may hold this because the panel is a child of the form and goes with it. Showing
    // everything again after the click also updates the numeric text.
    pnlPermissions->OnClicked = [this](TFilePermission ABit, Qt::CheckState AState) {
        FPermissions.SetBox(ABit, AState);
        ShowPermissions();
    };
    // textEdited fires for typing but not for setText. With textChanged, the text ShowPermissions
    // writes would come back as if typed, and greyed boxes would turn into definite ticks or
    // blanks.
    connect(edNumeric, &QLineEdit::textEdited, this, [this](const QString &AText) {
        FPermissions.SetNumericText(AText);
        ShowPermissions();
    });
    Fill();
}

// Defined here, where TFormLangBinding is a complete type that the unique_ptr can delete.
TfrmRemObjProps::~TfrmRemObjProps() = default;

void TfrmRemObjProps::Fill()
{
    QIcon icon;
    QString typeName;
    TypeOf(FInfo, icon, typeName);
    imgIcon->setPixmap(icon.pixmap(32, 32));
    lblName->setText(FInfo.Name);
    lblType->setText(typeName);
    // The full path goes in here; a plain setText would bypass the shortening and the tooltip.
    static_cast<TMiddleElidedLabel *>(lblLocation)->SetFullText(FInfo.Location);
    lblSize->setText(FInfo.SizeText);
    // Size and date disappear together with their captions when there is no text for them. Owner
    // and group rows always stay visible.
    lblSizeCaption->setVisible(!FInfo.SizeText.isEmpty());
    lblSize->setVisible(!FInfo.SizeText.isEmpty());
    lblDate->setText(FInfo.DateText);
    lblDateCaption->setVisible(!FInfo.DateText.isEmpty());
    lblDate->setVisible(!FInfo.DateText.isEmpty());
    lblOwner->setText(FInfo.Owner);
    lblGroup->setText(FInfo.Group);
    setWindowTitle(RemoteObjectsCaption(FInfo.Name));
    // Sets up the boxes from the permission sets of the entries, greying those that differ; the
    // display is refreshed only after that.
    FPermissions.SetEntries(FInfo.Permissions);
    ShowPermissions();
}

// Copies the model to the nine boxes and the numeric field. It is the last step of each permission
// change, whichever side the change came from.
void TfrmRemObjProps::ShowPermissions()
{
    pnlPermissions->SetStates([this](TFilePermission ABit) { return FPermissions.Box(ABit); });
    // setText moves the cursor to the end, so it is skipped when the text already matches.
    // Otherwise someone typing a 7 in front of 55 would find the cursor behind 755.
    if (edNumeric->text() != FPermissions.NumericText())
        edNumeric->setText(FPermissions.NumericText());
    QPalette colours = edNumeric->palette();
    // Grey marks a number made from entries that differ. The normal colour is taken from pnlMain,
    // because the field's own palette may still hold the grey of an earlier call.
    colours.setColor(QPalette::Text, FPermissions.NumericGrey() ? QColor(Qt::gray)
                                                                : pnlMain->palette().color(QPalette::Text));
    edNumeric->setPalette(colours);
}

bool ExecuteRemoteObjectProperties(const TRemoteObjectsSelection &ASelection)
{
    // Without a storage or a connection no window opens, as the changes could not be sent.
    if (!ASelection.Storage || !ASelection.Storage->Connected())
        return false;
    TfrmRemObjProps dialog(QApplication::activeWindow(), ASelection);
    if (dialog.exec() != mrOk)
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on leaving the function, also when applying the changes throws. Override
    // cursors are stacked in Qt, so the call above needs exactly one matching restore.
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // The dialog is closed but still in scope, so its permission model can be read. The outcome of
    // applying the changes becomes the result, so False can follow an OK as well as a Cancel.
    return ApplyPermissionChanges(ASelection, PermissionChanges(ASelection, dialog.Permissions()));
}
