// The synchronisation preview: its columns, removing and clearing rows of either list after the
// question, Ctrl+A and the Delete key, and when OK is possible.
#include "dialogs/synchro/ovFldSynchro.h"
#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {

// The members are filled by position, so a changed member order in TSynchroRow has to be followed
// here. Both paths end in the same file name.
TSynchroRow Row(const QString &AName)
{
    return {QStringLiteral("/from/") + AName, QStringLiteral("/to/") + AName, QString(), QStringLiteral("10"),
            QString(), QStringLiteral("01.02.2026 10:00"), QString()};
}

// Numbers the rows of each list from 0: Sample(2, 1) gives up0.txt, up1.txt and down0.txt. The
// names tell after a removal which rows are left and in what order.
TSynchroPreview Sample(int AUploads, int ADownloads)
{
    TSynchroPreview preview;
    for (int index = 0; index < AUploads; ++index)
        preview.Uploads << Row(QStringLiteral("up%1.txt").arg(index));
    for (int index = 0; index < ADownloads; ++index)
        preview.Downloads << Row(QStringLiteral("down%1.txt").arg(index));
    return preview;
}

// A key pressed in the widget that has the focus.
void Press(QWidget *AWidget, int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
{
    // Goes straight to the given widget and is handled before sendEvent() returns, so the caller
    // can check the result on the next line. No release follows the press.
    QKeyEvent event(QEvent::KeyPress, AKey, AModifiers);
    QApplication::sendEvent(AWidget, &event);
}

// Keeps what follows the last slash of the source path: "/from/up1.txt" becomes "up1.txt".
QStringList Names(const QList<TSynchroRow> &ARows)
{
    QStringList names;
    for (const TSynchroRow &row : ARows)
        names << row.From.section(u'/', -1);
    return names;
}

} // namespace

TEST(SynchroPreviewModel, RemoveAndCommands)
{
    // Indexes count from 0 in the list as it was before the call. Removing {0, 3} from four rows
    // leaves up1 and up2, and the order or a repeated index, as in {3, 0, 3}, makes no difference.
    // With four rows, -1 and 4 lie just outside and are ignored.
    const struct
    {
        QList<int> Indexes;
        const char *Left;
    } removals[] = {
        {{}, "up0 up1 up2 up3"},
        {{1}, "up0 up2 up3"},
        {{0, 3}, "up1 up2"},
        {{3, 0, 3}, "up1 up2"},
        {{0, 1, 2, 3}, ""},
        {{-1, 4}, "up0 up1 up2 up3"},
    };
    for (const auto &removal : removals) {
        SCOPED_TRACE(removal.Left);
        TSynchroPreviewModel model(Sample(4, 1));
        model.Remove(true, removal.Indexes);
        EXPECT_EQ(Names(model.Rows(true)).join(u' ').remove(QStringLiteral(".txt")), QLatin1String(removal.Left));
        // The single download has to survive every removal from the uploads, even that of all
        // four.
        EXPECT_EQ(model.Rows(false).size(), 1);
    }

    // One row in either list is enough; only two empty lists cannot be confirmed.
    const struct
    {
        int Uploads;
        int Downloads;
        bool OK;
    } confirmable[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {2, 3, true}};
    for (const auto &row : confirmable)
        EXPECT_EQ(TSynchroPreviewModel(Sample(row.Uploads, row.Downloads)).Confirmable(), row.OK);

    // The first flag stands for removing the selection and the second for clearing the list. Three
    // rows with none selected therefore give {false, true}.
    const struct
    {
        int Rows;
        int Selected;
        TSynchroListCommands Commands;
    } commands[] = {{0, 0, {false, false}}, {3, 0, {false, true}}, {3, 2, {true, true}}};
    for (const auto &row : commands)
        EXPECT_EQ(TSynchroListCommands::For(row.Rows, row.Selected), row.Commands);
}

TEST(SynchroPreview, ListsShowTheRows)
{
    TfrmFldSynchro form;
    TSynchroPreview preview = Sample(2, 1);
    // The cell must hold the markup characters of the name literally, neither escaped nor dropped.
    preview.Downloads[0].From = QStringLiteral("/www/<b>R&D</b>.html");
    preview.Downloads[0].SubPath = QStringLiteral("sub\\");
    form.Load(preview);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Directory Synchronization"));
    EXPECT_EQ(form.Local.Caption->text(), QStringLiteral("Local files to be transferred"));
    EXPECT_EQ(form.Remote.Caption->text(), QStringLiteral("Files to be transferred from server"));
    EXPECT_EQ(form.Local.View->headerItem()->text(2), QStringLiteral("Remote directory"));
    EXPECT_EQ(form.Remote.View->headerItem()->text(2), QStringLiteral("Local directory"));
    EXPECT_EQ(form.Local.View->headerItem()->text(6), QStringLiteral("Remote date/time"));
    EXPECT_FALSE(form.ckbResume->isChecked());
    // What both lists share after loading: rows are there, so Clear is possible, but none is
    // selected, so Remove is not.
    for (const TfrmFldSynchro::TFileList *list : {&form.Local, &form.Remote}) {
        EXPECT_TRUE(list->View->isColumnHidden(2));
        EXPECT_EQ(list->View->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_FALSE(list->Remove->isEnabled());
        EXPECT_TRUE(list->Clear->isEnabled());
        EXPECT_EQ(list->View->actions(), (QList<QAction *>{list->Remove, list->Clear}));
    }
    ASSERT_EQ(form.Local.View->topLevelItemCount(), 2);
    QTreeWidgetItem *item = form.Remote.View->topLevelItem(0);
    EXPECT_EQ(item->text(0), QStringLiteral("/www/<b>R&D</b>.html"));
    EXPECT_EQ(item->text(2), QStringLiteral("sub\\"));
    EXPECT_EQ(item->text(3), QStringLiteral("10"));
    // The mask leaves out the other alignment bits, so a vertical alignment set along with it does
    // not matter.
    EXPECT_EQ(item->textAlignment(3) & Qt::AlignRight, Qt::AlignRight);
    EXPECT_FALSE(item->icon(0).isNull());
    EXPECT_TRUE(form.btnOK->isEnabled());
    // Nothing was changed: the rows come back as they went in.
    EXPECT_EQ(form.Preview().Uploads, preview.Uploads);
    EXPECT_EQ(form.Preview().Downloads, preview.Downloads);
}

TEST(SynchroPreview, RemoveAndClearAskFirst)
{
    TScriptedDialogs dialogs;
    TfrmFldSynchro form;
    form.Load(Sample(3, 2));
    // Rows 0 and 2 leave a gap, so the removal must cope with indexes that are not adjacent; only
    // up1.txt may remain.
    form.Local.View->topLevelItem(0)->setSelected(true);
    form.Local.View->topLevelItem(2)->setSelected(true);
    EXPECT_TRUE(form.Local.Remove->isEnabled());
    EXPECT_FALSE(form.Remote.Remove->isEnabled());

    // The answer has to be registered before the action is triggered, because the question comes
    // up inside trigger().
    dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, QStringLiteral("Remove selected file(s) from queue?"));
    form.Local.Remove->trigger();
    EXPECT_EQ(form.Local.View->topLevelItemCount(), 3);
    dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("Remove selected file(s) from queue?"));
    // Nothing is selected anew after the refusal, so this also shows that "No" leaves the
    // selection in place.
    form.Local.Remove->trigger();
    EXPECT_EQ(Names(form.Preview().Uploads), QStringList{QStringLiteral("up1.txt")});
    EXPECT_FALSE(form.Local.Remove->isEnabled());

    dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, QStringLiteral("Remove all files from queue?"));
    form.Remote.Clear->trigger();
    EXPECT_EQ(form.Remote.View->topLevelItemCount(), 2);
    dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("Remove all files from queue?"));
    form.Remote.Clear->trigger();
    EXPECT_EQ(form.Remote.View->topLevelItemCount(), 0);
    EXPECT_TRUE(form.Preview().Downloads.isEmpty());
    EXPECT_FALSE(form.Remote.Clear->isEnabled());
    // Clearing the downloads must not reach the uploads. The one left there also keeps OK enabled.
    EXPECT_EQ(form.Preview().Uploads.size(), 1);
    EXPECT_TRUE(form.btnOK->isEnabled());
}

TEST(SynchroPreview, CtrlASelectsTheFocusedListAndDeleteRemoves)
{
    TScriptedDialogs dialogs;
    TfrmFldSynchro form;
    form.Load(Sample(2, 3));
    // Both lists have rows, so a shortcut that acted on the wrong list or on both would show in
    // the local selection.
    Press(form.Remote.View, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form.Remote.View->selectedItems().size(), 3);
    EXPECT_TRUE(form.Local.View->selectedItems().isEmpty());

    dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("Remove selected file(s) from queue?"));
    Press(form.Remote.View, Qt::Key_Delete);
    EXPECT_EQ(form.Remote.View->topLevelItemCount(), 0);
    // The two uploads are still there, so the preview can be confirmed although the other list is
    // empty.
    EXPECT_TRUE(form.btnOK->isEnabled());
    // Delete without a selection asks nothing.
    Press(form.Remote.View, Qt::Key_Delete);

    // Removing every row of both lists leaves nothing to confirm.
    Press(form.Local.View, Qt::Key_A, Qt::ControlModifier);
    dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("Remove selected file(s) from queue?"));
    form.Local.Remove->trigger();
    EXPECT_FALSE(form.btnOK->isEnabled());
}

TEST(SynchroPreview, EntryRoutineHandsBackOnlyOnOK)
{
    TScriptedDialogs dialogs;
    TSynchroPreview preview = Sample(2, 2);
    // Registered before the call, since ExecuteSynchroPreview() does not return until the form is
    // closed. The step removes a row and ticks the box before Cancel, so there is something for
    // Cancel to discard.
    OnModal<TfrmFldSynchro>([&dialogs](TfrmFldSynchro &AForm) {
        AForm.Local.View->topLevelItem(1)->setSelected(true);
        dialogs.Expect(QStringLiteral("MessageDlg"), mrYes);
        AForm.Local.Remove->trigger();
        AForm.ckbResume->setChecked(true);
        AForm.btnCancel->click();
    });
    EXPECT_FALSE(ExecuteSynchroPreview(preview));
    // Still the two original uploads: the form's edits stay out of the caller's preview unless OK
    // is pressed.
    EXPECT_EQ(preview.Uploads.size(), 2);
    EXPECT_FALSE(preview.Resume);

    // The same edits on the still unchanged preview, now ended with OK. Removing row 1 leaves
    // up0.txt, and the tick comes back as Resume.
    OnModal<TfrmFldSynchro>([&dialogs](TfrmFldSynchro &AForm) {
        AForm.Local.View->topLevelItem(1)->setSelected(true);
        dialogs.Expect(QStringLiteral("MessageDlg"), mrYes);
        AForm.Local.Remove->trigger();
        AForm.ckbResume->setChecked(true);
        AForm.btnOK->click();
    });
    EXPECT_TRUE(ExecuteSynchroPreview(preview));
    EXPECT_EQ(Names(preview.Uploads), QStringList{QStringLiteral("up0.txt")});
    EXPECT_EQ(preview.Downloads.size(), 2);
    EXPECT_TRUE(preview.Resume);
}
