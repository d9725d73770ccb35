// The search dialog, the results window and the "Generating list" window offscreen.
#include "dialogs/fileops/ovFindFile.h"
#include "dialogs/fileops/ovFoundFiles.h"
#include "dialogs/fileops/ovRemoteWalks.h"
#include "dialogs/transfers/ovDirDownSplash.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovOptions.h"
#include "platform/registry/RegIniFile.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Drives the search dialog, the results window and the counting window through their own widgets
// and reads back their labels, flags and results. TWalks takes the place of the main window's
// side: it records the folders, files and abort requests it is given, and a case compares these
// records after a click or an action. Its EndBatch counts the call and then throws, so that the
// window calling it has to cope with the error. SendMouse delivers clicks directly to a widget,
// and Items turns a mask list into strings for comparison.
class TWalks : public IRemoteWalks
{
public:
    bool Aborted = false;
    int BatchEnds = 0;
    QStringList Visited;
    void AbortWalks() override { Aborted = true; }
    void EndBatch() override
    {
        ++BatchEnds;
        throw std::runtime_error("no batch");
    }
    void GotoRemoteDirectory(const QString &AFolder) override { Visited << AFolder; }
    void ShowRemoteFile(const QString &AFolder, const QString &AName) override { Shown << AFolder + u'|' + AName; }
    QStringList Shown;
};

// sendEvent handles the event before it returns, so the effect can be checked on the next line.
void SendMouse(QWidget *AWidget, QEvent::Type AType)
{
    const QPointF at(5, 5);
    QMouseEvent event(AType, at, AWidget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &event);
}

QStringList Items(const QComboBox &ABox)
{
    QStringList items;
    for (int i = 0; i < ABox.count(); ++i)
        items << ABox.itemText(i);
    return items;
}

TEST(FindFileDialog, MaskHistoryPersists)
{
    {
        // The mask list is stored between runs. It is erased and written out before the first
        // dialog reads it, otherwise old masks would upset the counts.
        TRegIniFile ini(OptionsRegistryKey.mid(1));
        ini.EraseSection(Q("Forms\\FindFile"));
        ini.UpdateFile();
    }
    // Each round uses a new dialog, so a mask reaches the next one only through the stored
    // settings.
    for (int i = 1; i <= 10; ++i) {
        TfrmFindFile dialog;
        dialog.cbFindMask->setCurrentText(QStringLiteral("*.m%1").arg(i));
        dialog.FindClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    TfrmFindFile dialog;
    // Ten masks were entered and nine are kept, newest first, so *.m1 has dropped out.
    EXPECT_EQ(Items(*dialog.cbFindMask).size(), 9) << "the oldest went";
    EXPECT_EQ(Items(*dialog.cbFindMask).first(), Q("*.m10"));
    EXPECT_FALSE(Items(*dialog.cbFindMask).contains(Q("*.m1")));
    // Differs from the stored *.m4 only in case. It counts as the same mask: the old entry moves
    // to the front in its old spelling and the list stays at nine.
    dialog.cbFindMask->setCurrentText(Q("*.M4"));
    dialog.rbFromRootDir->setChecked(true);
    dialog.cbCaseSensitive->setChecked(true);
    dialog.FindClick();
    EXPECT_EQ(Items(*dialog.cbFindMask).first(), Q("*.m4"));
    EXPECT_EQ(Items(*dialog.cbFindMask).size(), 9);
    EXPECT_EQ(dialog.cbFindMask->currentText(), Q("*.M4")) << "the field keeps the typed text";
    const TFindFileRequest request = dialog.Request();
    // The search uses the text as typed, not the spelling kept in the list.
    EXPECT_EQ(request.Mask, Q("*.M4"));
    EXPECT_EQ(request.Scope, 2);
    EXPECT_TRUE(request.CaseSensitive);
    EXPECT_FALSE(request.DirectoryNamesOnly);
}

TEST(FindFileDialog, DoubleClickOnAScopeSearches)
{
    TfrmFindFile dialog;
    EXPECT_TRUE(dialog.rbFromCurrentDir->isChecked());
    dialog.cbFindMask->setCurrentText(Q("*.txt"));
    // The double click both selects the scope and accepts the dialog. Another scope was checked
    // before, so Scope 1 shows that the choice changed.
    SendMouse(dialog.rbCurrentDirOnly, QEvent::MouseButtonDblClick);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Request().Scope, 1);
}

TEST(FoundFiles, RowsCountersAndRunningFlag)
{
    TWalks walks;
    // Created on the heap because the window frees itself when closed; the QPointer turns null
    // when that happens.
    QPointer<TfrmFoundFiles> held = new TfrmFoundFiles(&walks);
    held->show();
    EXPECT_EQ(held->StatusFolders->text(), Q("Directories found: 0"));
    EXPECT_EQ(held->StatusFiles->text(), Q("Files found: 0"));
    held->SetRunning(true);
    EXPECT_TRUE(held->btnCancel->isEnabled());
    // Adding a row does not count it. The counters are raised by separate calls, which is why one
    // file row below goes with two files found.
    held->AddRow(Q("/pub/docs"), QString());
    held->IncFolders();
    // Markup characters in a file name must come back unchanged when the file is shown.
    held->AddRow(Q("/pub/docs"), Q("<b>R&D</b>.txt"));
    held->IncFiles();
    held->IncFiles();
    EXPECT_EQ(held->StatusFolders->text(), Q("Directories found: 1"));
    EXPECT_EQ(held->StatusFiles->text(), Q("Files found: 2"));

    // The folder hit: no file name, nothing to show.
    held->lvFiles->setCurrentItem(held->lvFiles->topLevelItem(0));
    EXPECT_FALSE(held->actShowFile->isEnabled());
    EXPECT_TRUE(held->actGotoDirectory->isEnabled());
    held->actGotoDirectory->trigger();
    EXPECT_EQ(walks.Visited, QStringList{Q("/pub/docs")});
    held->lvFiles->setCurrentItem(held->lvFiles->topLevelItem(1));
    EXPECT_TRUE(held->actShowFile->isEnabled());
    held->actShowFile->trigger();
    EXPECT_EQ(walks.Shown, QStringList{Q("/pub/docs|<b>R&D</b>.txt")});
    EXPECT_EQ(held->btnHelp->text(), Q("Help"));

    // A click into the list stops the search.
    EXPECT_TRUE(held->Running());
    SendMouse(held->lvFiles->viewport(), QEvent::MouseButtonPress);
    EXPECT_FALSE(held->Running());
    EXPECT_FALSE(held->btnCancel->isEnabled());

    // Closing stops a search too and frees the window: the main window's reference clears.
    held->SetRunning(true);
    held->close();
    EXPECT_FALSE(held->Running());
    // Deferred deletion waits for an event loop and none runs here, so the pending deletes are
    // carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(held.isNull());
}

TEST(FoundFiles, CancelStopsTheSearch)
{
    // There are no walks to call, so the button has to stop the search through the running flag
    // alone.
    TfrmFoundFiles window(nullptr);
    // The window lives on the stack and must not be deleted by closing.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.SetRunning(true);
    window.btnCancel->click();
    EXPECT_FALSE(window.Running());
    EXPECT_FALSE(window.btnCancel->isEnabled());
}

TEST(DirDownSplash, CountsAndCancel)
{
    TWalks walks;
    TfrmDirDownSplash splash(&walks);
    splash.show();
    EXPECT_EQ(splash.lbFilesCount->text(), Q("0"));
    EXPECT_EQ(splash.lbFoldersCount->text(), Q("0"));
    EXPECT_EQ(splash.lbFiles->text(), Q("Files found:"));
    splash.IncFiles();
    splash.IncFiles();
    splash.IncFolders();
    EXPECT_EQ(splash.lbFilesCount->text(), Q("2"));
    EXPECT_EQ(splash.lbFoldersCount->text(), Q("1"));
    // Cancel calls AbortWalks and EndBatch. The latter throws, and the window has to catch that,
    // since an exception must not pass through Qt's signal delivery.
    splash.btnCancel->click();
    EXPECT_TRUE(walks.Aborted);
    EXPECT_EQ(walks.BatchEnds, 1) << "the batch is asked to end; its error is ignored";
    EXPECT_TRUE(splash.isVisible()) << "the main window frees it when the batch ends";
}

} // namespace
