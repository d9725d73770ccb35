/*
 * Lets the user pick the target of a move in a private copy of the pane's folder tree. CopyTree
 * makes the copy, NodeSelected fills unread folders through FSource when they are selected, and
 * UpdateOK asks FRules whether the current node may be taken. FListing is set while a listing
 * runs: OK is off and no second listing starts. FSource is held by reference, so it must outlive
 * the dialog.
 */
#include "dialogs/fileops/ovMoveToFolder.h"

#include "dialogs/common/ovNamedControl.h"
#include "dialogs/fileops/ovMoveToFolderSource.h"
#include "engine/globals/ovUserPrompts.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr TTranslationRow kMoveToFolderRows[] = {
    {"frmMoveToFolder.Caption", "Move to FTP directory"},
};
const TTranslationRowsRegistrar kMoveToFolderRegistrar{kMoveToFolderRows};

// Whether the node's folder has been read: then its children are all its sub-folders.
constexpr int ListedRole = Qt::UserRole + 1;

QIcon FolderIcon()
{
    return QIcon::fromTheme(QStringLiteral("folder"), QApplication::style()->standardIcon(QStyle::SP_DirIcon));
}

// The node has no parent yet, so the caller must add it to a tree or another node. A null icon is
// replaced by the general folder icon.
QTreeWidgetItem *NewNode(const QString &AName, const QIcon &AIcon, bool AListed)
{
    auto *node = new QTreeWidgetItem(QStringList{AName});
    node->setIcon(0, AIcon.isNull() ? FolderIcon() : AIcon);
    node->setData(0, ListedRole, AListed);
    return node;
}

// Copies the whole branch by recursion. Listed is asked about the original node, since it is
// defined for nodes of FolderTree, and the answer is stored in the copy.
QTreeWidgetItem *CopyNode(const IMoveToFolderSource &ASource, const QTreeWidgetItem &AFrom)
{
    QTreeWidgetItem *node = NewNode(AFrom.text(0), AFrom.icon(0), ASource.Listed(&AFrom));
    for (int i = 0; i < AFrom.childCount(); ++i)
        node->addChild(CopyNode(ASource, *AFrom.child(i)));
    return node;
}

bool HasChild(const QTreeWidgetItem &ANode, const QString &AName)
{
    for (int i = 0; i < ANode.childCount(); ++i) {
        if (ANode.child(i)->text(0) == AName)
            return true;
    }
    return false;
}

} // namespace

// The rules take the current folder and the selected names once, here; later changes in the pane
// do not reach them.
TfrmMoveToFolder::TfrmMoveToFolder(QWidget *AOwner, IMoveToFolderSource &ASource, bool AForFiles)
    : TfrmResizableDlg(AOwner), FSource(ASource),
      FRules(AForFiles, ASource.PathOf(ASource.FolderTree().currentItem()),
             AForFiles ? ASource.SelectedNames() : QStringList())
{
    setObjectName(QStringLiteral("frmMoveToFolder"));
    resize(380, 440);
    tvFolders = NamedControl<QTreeWidget>(pnlMain, "tvFolders");
    tvFolders->setHeaderHidden(true);
    tvFolders->setColumnCount(1);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(tvFolders);
    FLang = std::make_unique<TFormLangBinding>(this);

    CopyTree();
    // Connected before the first node is selected, so that this selection already runs
    // NodeSelected and may list the folder on the server.
    connect(tvFolders, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *ACurrent) { NodeSelected(ACurrent); });
    connect(tvFolders, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *ANode) { NodeDoubleClicked(ANode); });
    if (QTreeWidgetItem *first = tvFolders->topLevelItem(0)) {
        tvFolders->setCurrentItem(first);
        tvFolders->expandRecursively(tvFolders->indexFromItem(first));
    }
    // Needed for an empty tree, where no selection has updated the button.
    UpdateOK();
}

TfrmMoveToFolder::~TfrmMoveToFolder() = default;

bool TfrmMoveToFolder::Execute(IMoveToFolderSource &ASource, bool AForFiles, QString &AToFolder)
{
    TfrmMoveToFolder dialog(QApplication::activeWindow(), ASource, AForFiles);
    AToFolder = dialog.exec() == mrOk ? dialog.SelectedFolder() : QString();
    // An empty path counts as no choice, even after OK.
    return !AToFolder.isEmpty();
}

QString TfrmMoveToFolder::SelectedFolder() const
{
    const QTreeWidgetItem *node = tvFolders->currentItem();
    return node ? FSource.PathOf(node) : QString();
}

void TfrmMoveToFolder::CopyTree()
{
    const QTreeWidget &tree = FSource.FolderTree();
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        tvFolders->addTopLevelItem(CopyNode(FSource, *tree.topLevelItem(i)));
}

void TfrmMoveToFolder::NodeSelected(QTreeWidgetItem *ANode)
{
    if (ANode && !FListing && !ANode->data(0, ListedRole).toBool()) {
        // The listing waits for the server: the tree takes no clicks meanwhile.
        const QPointer<TfrmMoveToFolder> self(this);
        // During the listing the dialog or the node may go away. The guarded pointer and the
        // persistent index show that afterwards, where plain pointers would dangle.
        const QPersistentModelIndex index(tvFolders->indexFromItem(ANode));
        FListing = true;
        UpdateOK();
        tvFolders->setEnabled(false);
        QStringList folders;
        const bool listed = FSource.ListSubFolders(FSource.PathOf(ANode), folders);
        // Once the dialog is gone, no member may be touched.
        if (!self)
            return;
        // Also done after a failed listing. The node then stays unread, and selecting it again
        // makes a new attempt.
        FListing = false;
        tvFolders->setEnabled(true);
        // Disabling the tree took the keyboard focus from it.
        tvFolders->setFocus();
        ANode = index.isValid() ? tvFolders->itemFromIndex(index) : nullptr;
        if (listed && ANode) {
            for (const QString &name : folders) {
                // Children already there keep their own branches: if "a" exists and the server
                // reports "a" and "b", only "b" is added, marked unread.
                if (!HasChild(*ANode, name))
                    ANode->addChild(NewNode(name, QIcon(), false));
            }
            ANode->sortChildren(0, Qt::AscendingOrder);
            ANode->setData(0, ListedRole, true);
        }
    }
    if (ANode)
        ANode->setExpanded(true);
    UpdateOK();
}

void TfrmMoveToFolder::NodeDoubleClicked(QTreeWidgetItem *ANode)
{
    tvFolders->setCurrentItem(ANode);
    // Selecting the node may have started a listing, so the current node and OK are checked again
    // before accepting.
    if (tvFolders->currentItem() == ANode && btnOK->isEnabled())
        accept();
}

void TfrmMoveToFolder::UpdateOK()
{
    const QTreeWidgetItem *node = tvFolders->currentItem();
    // The node is tested before PathOf and the rules are asked about it.
    btnOK->setEnabled(!FListing && node && FRules.Allows(FSource.PathOf(node)));
}
