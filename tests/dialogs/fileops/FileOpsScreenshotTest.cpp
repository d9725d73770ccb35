// The filter dialog, the properties of several files with greyed boxes, the mask dialog and the
// target folder of a move drawn by a real X server, kept in the build tree's screenshots folder.
#include "dialogs/fileops/ovFilter.h"
#include "dialogs/fileops/ovMoveToFolder.h"
#include "dialogs/fileops/ovRemObjProps.h"
#include "dialogs/fileops/ovSetAttrByMask.h"
#include "dialogs/fileops/ovPermissionBoxes.h"
#include "tests/dialogs/fileops/FolderTreeSource.h"
#include "tests/dialogs/fileops/ListedEntries.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>
#include <vector>

// Draws the same filter twice, switched off and switched on, so the two pictures differ only in
// what Active changes.
TEST(FileOpsScreenshots, Filter)
{
    // The drawing below runs only in the screenshot child; the ordinary test run starts that child
    // and returns.
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TFilesFilter filter;
    filter.IncludeMask = QStringLiteral("*.txt;*.doc");
    filter.ExcludeMask = QStringLiteral("~*");
    filter.BiggerThan = 5000000000;
    // A fixed date instead of the current one keeps the dates in the picture the same on every
    // run.
    TfrmFilter off(nullptr, TFilterKind::View, QDate(2026, 12, 14));
    off.SetFields(FilterFields(filter, TFilterKind::View, QDate(2026, 12, 14)));
    EXPECT_FALSE(QImage(SaveScreenshot(off, QStringLiteral("filter-disabled"))).isNull());
    // The fields are computed from the filter at the time of the call, so the second dialog needs
    // them computed anew after this change.
    filter.Active = true;
    TfrmFilter on(nullptr, TFilterKind::View, QDate(2026, 12, 14));
    on.SetFields(FilterFields(filter, TFilterKind::View, QDate(2026, 12, 14)));
    EXPECT_FALSE(QImage(SaveScreenshot(on, QStringLiteral("filter-enabled"))).isNull());
}

TEST(FileOpsScreenshots, PropertiesOfSeveralFiles)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    // Owns the entries. The selection takes plain pointers to them, so this vector is declared
    // first and outlives both the selection and the dialog.
    std::vector<std::unique_ptr<TFTPFileListItem>> files;
    // The three files share the owner but differ in mode and group. 0644, 0600 and 0640 agree on
    // read and write for the owner, and disagree on read for the group and for others, which gives
    // boxes without a common value.
    files.push_back(ListedEntry(QStringLiteral("report.pdf"), 0644, QStringLiteral("anna"), QStringLiteral("staff"), 183042));
    files.push_back(ListedEntry(QStringLiteral("notes.txt"), 0600, QStringLiteral("anna"), QStringLiteral("staff"), 2048));
    files.push_back(ListedEntry(QStringLiteral("data.csv"), 0640, QStringLiteral("anna"), QStringLiteral("users"), 99));
    TRemoteObjectsSelection selection;
    selection.FolderPath = QStringLiteral("/home/anna/projects/2026/quarterly-reports/drafts/final/");
    for (const auto &file : files)
        selection.Entries << file.get();
    TfrmRemObjProps dialog(nullptr, selection);
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("remote-properties-general"))).isNull());
    // The second picture shows the same dialog with its next tab in front.
    dialog.pgcProps->setCurrentIndex(1);
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("remote-properties-permissions"))).isNull());
}

TEST(FileOpsScreenshots, SetAttributesByMask)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmSetAttrByMask dialog;
    dialog.edFileMask->setText(QStringLiteral("*.sh"));
    dialog.show();
    // Seven of the nine boxes are clicked; fpW2 and fpW3 are left as they were.
    for (TFilePermission bit : {fpR1, fpW1, fpX1, fpR2, fpX2, fpR3, fpX3})
        dialog.pnlPermissions->Box(bit)->click();
    dialog.ckbSubFolders->setChecked(true);
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("set-attributes-by-mask"))).isNull());
}

TEST(FileOpsScreenshots, MoveToFolder)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    // The names include accented letters and a "<b>" that has to appear as plain text instead of
    // turning the rest bold.
    const QStringList tree = {QStringLiteral("/"), QStringLiteral("/home"), QStringLiteral("/home/anna"),
                              QStringLiteral("/home/anna/projects"), QStringLiteral("/home/anna/projects/2026"),
                              QStringLiteral("/home/anna/Fotos Ünïcødé"), QStringLiteral("/pub"),
                              QStringLiteral("/pub/<b>releases"), QStringLiteral("/srv")};
    TFolderTreeSource source(tree, tree, QStringLiteral("/home/anna/projects"));
    TfrmMoveToFolder dialog(nullptr, source, false);
    // The folder lies below /pub, so the search must be recursive. It matches the item's own text,
    // while SelectedFolder answers with the full path. value(0) gives null when nothing is found,
    // and the check below then fails instead of the lookup crashing.
    dialog.tvFolders->setCurrentItem(dialog.tvFolders->findItems(QStringLiteral("<b>releases"), Qt::MatchExactly | Qt::MatchRecursive).value(0));
    EXPECT_EQ(dialog.SelectedFolder(), QStringLiteral("/pub/<b>releases"));
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("move-to-folder"))).isNull());
}
