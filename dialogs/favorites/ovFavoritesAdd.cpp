/*
 * Runs the dialog that files a site as a favourite in a chosen folder. The constructor flattens
 * the favourites tree into cbFolders, where an entry carries a raw pointer to its folder and its
 * depth; SelectedFolder turns the current entry back into that folder for the button states, for
 * new folders and for accept. The dialog edits the caller's tree directly and holds references to
 * the tree and the site, so both must outlive it, and the listed folders must not be deleted
 * elsewhere while it is open.
 */
#include "dialogs/favorites/ovFavoritesAdd.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovNamedControl.h"
#include "dialogs/favorites/ovFavoritesTree.h"
#include "engine/favorites/ovClasses.h"
#include "engine/globals/ovServices.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The Items rows hold one list entry per line, and the position of an entry is what gets stored
// with a favourite. A translation must therefore keep the number and order of the lines.
constexpr TTranslationRow kFavoritesAddRows[] = {
    {"frmFavoritesAdd.Caption", "Add to Favorites"},
    {"frmFavoritesAdd.lblInfo.Caption", "ORVO-FTP will add the current connection to your Favorites library. "},
    {"frmFavoritesAdd.lblName.Caption", "Name:"},
    {"frmFavoritesAdd.lblFolders.Caption", "Add to:"},
    {"frmFavoritesAdd.btnNewFolder.Caption", "New Folder"},
    {"frmFavoritesAdd.gbLocal.Caption", "Local System Sorting"},
    {"frmFavoritesAdd.gbRemote.Caption", "Remote System Sorting"},
    {"frmFavoritesAdd.lblLocalColumn.Caption", "Column:"},
    {"frmFavoritesAdd.lblLocalOrder.Caption", "Order:"},
    {"frmFavoritesAdd.lblRemoteColumn.Caption", "Column:"},
    {"frmFavoritesAdd.lblRemoteOrder.Caption", "Order:"},
    {"frmFavoritesAdd.btnOK.Caption", "Add"},
    {"frmFavoritesAdd.btnCancel.Caption", "Cancel"},
    {"frmFavoritesAdd.btnHelp.Caption", "Help"},
    {"frmFavoritesAdd.cbLocalColumn.Items", "Name\nSize\nDate\nType"},
    {"frmFavoritesAdd.cbRemoteColumn.Items", "Name\nSize\nDate\nType\nAttributes"},
    {"frmFavoritesAdd.cbOrder.Items", "Ascending\nDescending"},
    {"frmFavoritesAdd.strItemExists", "Another favorite item already exists in the selected folder."},
    {"frmFavoritesAdd.strOtherName", "Please enter other name or select different folder."},
};
const TTranslationRowsRegistrar kFavoritesAddRegistrar{kFavoritesAddRows};


QString favoritesAddText(const QByteArray &AId)
{
    return MainText(QStringLiteral("frmFavoritesAdd.") + QLatin1String(AId), QString());
}

// The items id is separate from the control's name because cbLocalOrder and cbRemoteOrder share
// the "cbOrder.Items" row. "Ascending\nDescending" becomes entry 0 and entry 1, with entry 0
// preselected.
QComboBox *itemsCombo(QWidget *AParent, const QByteArray &AName, const QByteArray &AItems)
{
    auto *combo = NamedControl<QComboBox>(AParent, AName.constData());
    combo->addItems(favoritesAddText(AItems).split(u'\n'));
    combo->setCurrentIndex(0);
    return combo;
}

// A sort group: "Column:" and "Order:" side by side.
QGroupBox *sortGroup(QWidget *AParent, const char *AName, const QByteArray &AKind, QComboBox *&AColumn,
                     QComboBox *&AOrder)
{
    auto *group = NamedControl<QGroupBox>(AParent, AName);
    auto *grid = new QGridLayout(group);
    // Hands both combo boxes back through the reference parameters. The object names are put
    // together from AKind: "Local" gives cbLocalColumn, cbLocalOrder, lblLocalColumn and
    // lblLocalOrder, and the label names have to match the caption rows above.
    AColumn = itemsCombo(group, "cb" + AKind + "Column", "cb" + AKind + "Column.Items");
    AOrder = itemsCombo(group, "cb" + AKind + "Order", "cbOrder.Items");
    grid->addWidget(PlainLabel(group, QStringLiteral("lbl%1Column").arg(QLatin1String(AKind))), 0, 0);
    grid->addWidget(AColumn, 0, 1);
    grid->addWidget(PlainLabel(group, QStringLiteral("lbl%1Order").arg(QLatin1String(AKind))), 0, 2);
    grid->addWidget(AOrder, 0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return group;
}

} // namespace

TfrmFavoritesAdd::TfrmFavoritesAdd(QWidget *AOwner, TOrvoFavorites &AFavorites, const TRemoteServerInfo &ASite)
    : TfrmDlgTemplate(AOwner), FFavorites(AFavorites), FSite(ASite)
{
    setObjectName(QStringLiteral("frmFavoritesAdd"));
    setFixedSize(440, 330);
    HelpContext = 13;
    auto *grid = new QGridLayout(pnlMain);
    grid->setContentsMargins(12, 12, 12, 12);
    imgFavorite = PlainLabel(pnlMain, QStringLiteral("imgFavorite"));
    imgFavorite->setPixmap(FavoritesPicture(kFavoritePicture, true).pixmap(32, 32));
    grid->addWidget(imgFavorite, 0, 0);
    lblInfo = PlainLabel(pnlMain, QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    grid->addWidget(lblInfo, 0, 1, 1, 2);

    grid->addWidget(PlainLabel(pnlMain, QStringLiteral("lblName")), 1, 0, 1, 3);
    edName = Named(new QLineEdit(ASite.ProfileName, pnlMain), QStringLiteral("edName"));
    grid->addWidget(edName, 2, 0, 1, 3);
    grid->addWidget(PlainLabel(pnlMain, QStringLiteral("lblFolders")), 3, 0, 1, 3);
    cbFolders = NamedControl<QComboBox>(pnlMain, "cbFolders");
    grid->addWidget(cbFolders, 4, 0, 1, 2);
    btnNewFolder = NamedControl<QPushButton>(pnlMain, "btnNewFolder");
    grid->addWidget(btnNewFolder, 4, 2);
    grid->addWidget(sortGroup(pnlMain, "gbLocal", "Local", cbLocalColumn, cbLocalOrder), 5, 0, 1, 3);
    grid->addWidget(sortGroup(pnlMain, "gbRemote", "Remote", cbRemoteColumn, cbRemoteOrder), 6, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(7, 1);

    // The list is filled before the signals are connected, so UpdateButtons does not run for each
    // inserted entry; the call at the end of the constructor sets the first state.
    const QList<TFavoritesFolderEntry> folders = FavoritesFolderEntries(FFavorites);
    for (int i = 0; i < folders.size(); ++i)
        AddFolderEntry(i, folders[i].Folder, folders[i].Depth);
    cbFolders->setCurrentIndex(0);

    connect(edName, &QLineEdit::textChanged, this, &TfrmFavoritesAdd::UpdateButtons);
    connect(cbFolders, &QComboBox::currentIndexChanged, this, &TfrmFavoritesAdd::UpdateButtons);
    connect(btnNewFolder, &QPushButton::clicked, this, &TfrmFavoritesAdd::NewFolderClick);
    FLang = std::make_unique<TFormLangBinding>(this);
    UpdateButtons();
}

TfrmFavoritesAdd::~TfrmFavoritesAdd() = default;

// Inserts at AIndex rather than appending, so that NewFolderClick can place an entry in the
// middle. A folder at depth 2 is indented by 8 spaces. The pointer is stored as void* and must be
// read back as that same type, as SelectedFolder does.
void TfrmFavoritesAdd::AddFolderEntry(int AIndex, TOrvoFavoriteItem *AFolder, int ADepth)
{
    // The depth shows as an indent of the folder's name.
    cbFolders->insertItem(AIndex, FavoritesPicture(kFolderPicture), QString(ADepth * 4, u' ') + AFolder->name,
                          QVariant::fromValue(static_cast<void *>(AFolder)));
    // Kept in a role of its own so that the depth of a new sub-folder can be derived without
    // counting spaces; the pointer occupies Qt::UserRole.
    cbFolders->setItemData(AIndex, ADepth, Qt::UserRole + 1);
}

TOrvoFavoriteItem *TfrmFavoritesAdd::SelectedFolder() const
{
    return cbFolders->currentIndex() < 0 ? nullptr
                                         : static_cast<TOrvoFavoriteItem *>(cbFolders->currentData().value<void *>());
}

void TfrmFavoritesAdd::UpdateButtons()
{
    btnNewFolder->setEnabled(SelectedFolder() != nullptr);
    btnOK->setEnabled(!edName->text().isEmpty() && SelectedFolder());
}

// The folder enters the tree as soon as it is named, and cancelling the dialog afterwards does not
// remove it.
void TfrmFavoritesAdd::NewFolderClick()
{
    TOrvoFavoriteItem *parent = SelectedFolder();
    TOrvoFavoriteItem *folder = parent ? AskNewFavoritesFolder(parent->SubItems()) : nullptr;
    if (!folder)
        return;
    // The new entry goes directly below its parent, one level deeper: a parent in row 2 at depth 1
    // gives row 3 at depth 2. In the tree the folder is the last child, so list and tree order can
    // differ; that does no harm because entries are resolved by pointer, not by position.
    const int index = cbFolders->currentIndex() + 1;
    AddFolderEntry(index, folder, cbFolders->itemData(index - 1, Qt::UserRole + 1).toInt() + 1);
    cbFolders->setCurrentIndex(index);
}

// Repeats the conditions of UpdateButtons, since accept can also be called without the button. The
// early returns leave the dialog open with the input intact.
void TfrmFavoritesAdd::accept()
{
    TOrvoFavoriteItem *folder = SelectedFolder();
    if (!folder || edName->text().isEmpty())
        return;
    // A folder of that name counts as a clash just as a favourite does.
    if (ChildNamed(folder->SubItems(), edName->text().trimmed())) {
        bool unused = false;
        Dialogs().TaskDialog(windowTitle(), favoritesAddText("strItemExists"), favoritesAddText("strOtherName"), TMsgDlgType::mtWarning, mbOK,
                             QString(), unused);
        return;
    }
    // The braces fill TFavoriteSorting in field order, and as its fields are all int, swapped
    // values would still compile. Local Size, Descending with remote Name, Ascending gives {1, 1,
    // 0, 0}.
    AddFavorite(folder->SubItems(), edName->text(), FSite,
                {cbLocalColumn->currentIndex(), cbLocalOrder->currentIndex(), cbRemoteColumn->currentIndex(),
                 cbRemoteOrder->currentIndex()});
    TfrmDlgTemplate::accept();
}

// The form runs modally within this call, so the references it holds to both arguments stay valid
// for its lifetime.
bool ExecuteAddFavorite(TOrvoFavorites &AFavorites, const TRemoteServerInfo &ASite)
{
    const auto form = std::make_unique<TfrmFavoritesAdd>(nullptr, AFavorites, ASite);
    return form->exec() == QDialog::Accepted;
}
