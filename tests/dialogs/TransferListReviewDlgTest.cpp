// The review of a transfer list from outside: every line in a list that scrolls, the marked ones
// with a warning sign, and No as the answer of Return and Esc.
#include "dialogs/transfers/ovTransferListReviewDlg.h"
#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestText.h"

#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {

// Builds the question shared by all three tests. Four sections in a fixed order: servers at index
// 0, folders read at 1, folders written to at 2, follow-up actions at 3. ALongListScrolls appends
// to index 1, so reordering the sections changes what that test lengthens.
TTransferListReviewQuestion LongReview()
{
    TTransferListReviewQuestion question;
    question.Intro = Q("The transfer list \"/home/me/Downloads/music.otf\" holds 12 transfers (10 uploads, 2 downloads).");
    TReviewSection read{Q("Local folders read and sent to the servers:"), {{Q("/home/me/.ssh"), true}}};
    // With the marked .ssh line before and Documents after, the eight albums make ten lines,
    // matching the ten uploads named in the intro.
    for (int i = 1; i <= 8; ++i)
        read.Lines << TReviewLine{Q("/home/me/Music/album%1").arg(i), false};
    read.Lines << TReviewLine{Q("/home/me/Documents"), false};
    question.Sections << TReviewSection{Q("Servers:"), {{Q("mallory@127.0.0.1:2121"), false}}} << read
                      << TReviewSection{Q("Local folders written to:"), {{Q("/home/me"), true}}}
                      << TReviewSection{Q("After the transfer:"),
                                        {{Q("Unpacks /home/me/evil.zip into /home/me after the download"), true},
                                         {Q("Deletes the local file /home/me/Documents/thesis.odt after the upload"), true}}};
    question.Question = Q("Start these transfers? Answer No unless you know where the list comes from.");
    return question;
}

} // namespace

TEST(TransferListReviewDlg, ShowsEveryLineAndReturnRefuses)
{
    const TTransferListReviewQuestion question = LongReview();
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        // The action has to be registered before Execute, because Execute does not return until
        // the dialog is answered.
        OnModal<TfrmTransferListReview>([&question, key](TfrmTransferListReview &ADialog) {
            QTreeWidget &lines = *ADialog.tvLines;
            // The counts are asserted before the loops because the same index is used for the tree
            // and for the question.
            ASSERT_EQ(lines.topLevelItemCount(), question.Sections.size());
            for (int s = 0; s < question.Sections.size(); ++s) {
                const QTreeWidgetItem &section = *lines.topLevelItem(s);
                EXPECT_EQ(section.text(0), question.Sections[s].Title);
                ASSERT_EQ(section.childCount(), question.Sections[s].Lines.size()) << "nothing is left out";
                for (int l = 0; l < section.childCount(); ++l) {
                    EXPECT_EQ(section.child(l)->text(0), question.Sections[s].Lines[l].Text);
                    // The icon must be missing exactly when the line is not marked, so a sign on a
                    // harmless line fails as well as a missing one.
                    EXPECT_EQ(section.child(l)->icon(0).isNull(), !question.Sections[s].Lines[l].Marked);
                }
            }
            EXPECT_TRUE(ADialog.btnNo->isDefault());
            // sendEvent delivers the key straight to the dialog and waits for it to be handled, so
            // the test does not depend on keyboard focus.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&ADialog, &press);
        });
        EXPECT_FALSE(TfrmTransferListReview::Execute(question));
    }
    // The counterpart to the two refusals: without it, an Execute that returned false for every
    // answer would pass.
    OnModal<TfrmTransferListReview>([](TfrmTransferListReview &ADialog) { ADialog.btnYes->click(); });
    EXPECT_TRUE(TfrmTransferListReview::Execute(question));
}

TEST(TransferListReviewDlg, ALongListScrolls)
{
    TTransferListReviewQuestion question = LongReview();
    // Section 1 grows from 10 to 210 lines.
    for (int i = 0; i < 200; ++i)
        question.Sections[1].Lines << TReviewLine{Q("/home/me/Music/more/%1").arg(i), false};
    TfrmTransferListReview dialog(nullptr, question);
    dialog.show();
    // The layout and the scroll range are settled only once the events that follow show() have
    // been handled.
    QApplication::processEvents();
    EXPECT_LT(dialog.height(), 800) << "the window stays on the screen";
    // A scroll bar's maximum stays 0 while everything fits, so a positive value means there are
    // lines to scroll to.
    EXPECT_GT(dialog.tvLines->verticalScrollBar()->maximum(), 0);
}

TEST(TransferListReviewDlg, Screenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmTransferListReview dialog(nullptr, LongReview());
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, Q("transfer-list-review"))).isNull());
}
