// A file unpacked from a download meets a name already taken: the overwrite question decides,
// Cancel keeps both (so does a question the program's end leaves open), and an answer "for all"
// goes back to the worker to hold for the archive. An archive that would write among the hidden
// places of the home asks first.
#include "client/transfers/ovUnpackQuestion.h"

#include "dialogs/transfers/ovConflictChoices.h"
#include "engine/archive/ovUnpackExisting.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

bool WriteMine(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write("mine") == 4;
}

TEST(UnpackQuestionTest, TheAnswerDecidesAndAnAnswerForAllIsHeld)
{
    QTemporaryDir folder;
    const QString taken = folder.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(WriteMine(taken));
    const struct
    {
        const char *Label;
        TModalResult Answer;
        TUnpackCollision Collision;
        bool Held;
    } cases[] = {
        {"overwrite", crOverwrite, TUnpackCollision::Replace, false},
        {"skip", crSkip, TUnpackCollision::Skip, false},
        {"unique name", crStoreUnique, TUnpackCollision::KeepBoth, false},
        {"cancel", mrCancel, TUnpackCollision::KeepBoth, false},
        {"overwrite all", crOverwrite + crApplyAll, TUnpackCollision::Replace, true},
        {"size rule for all, other size", crOverwriteSize + crApplyAll, TUnpackCollision::Replace, true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Label);
        TScriptedDialogs dialogs;
        dialogs.Expect(QStringLiteral("ConflictDialog"), test.Answer, QStringLiteral("notes.txt"));
        TUnpackNameMessage question{{}, folder.filePath(QStringLiteral("notes.zip")), taken, 10, 0};
        const qint64 answer = AskUnpackCollision(question);
        EXPECT_EQ(static_cast<TUnpackCollision>(answer & 0xFF), test.Collision);
        if (!test.Held)
            continue;
        // The worker hands the held answer back: nobody is asked again.
        question.HeldAnswer = answer >> 8;
        EXPECT_EQ(static_cast<TUnpackCollision>(AskUnpackCollision(question) & 0xFF), test.Collision);
    }
}

// An archive that would write among the hidden files and folders of the home: the question
// names the archive and the path, No is its default, and only Yes lets the entries in.
TEST(UnpackQuestionTest, HiddenPlacesOfTheHomeTakeAYes)
{
    const TUnpackHiddenMessage question{{}, QStringLiteral("/home/me/evil.zip"), QStringLiteral("/home/me/.config/autostart")};
    for (const TModalResult answer : {mrYes, mrNo, mrCancel}) {
        SCOPED_TRACE(answer);
        TScriptedDialogs dialogs;
        dialogs.Expect(QStringLiteral("MessageDlg"), answer, QStringLiteral("\"/home/me/.config/autostart\""));
        EXPECT_EQ(AskUnpackIntoHidden(question), answer == mrYes ? 1 : 0);
        EXPECT_TRUE(dialogs.Asked.last().contains(QStringLiteral("/home/me/evil.zip")));
        EXPECT_EQ(dialogs.DefaultShown, mrNo);
    }
}

// SIGTERM with the question open: the program's end leaves the question's wait without an
// answer, which keeps both files; the user's file is never replaced on nobody's word.
TEST(UnpackQuestionTest, AQuestionTheProgramEndsKeepsBoth)
{
    QTemporaryDir folder;
    const QString taken = folder.filePath(QStringLiteral(".bashrc"));
    ASSERT_TRUE(WriteMine(taken));
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (QWidget *question = QApplication::activeModalWidget()) {
            shown = true;
            question->hide();
        }
    });
    const TUnpackNameMessage question{{}, folder.filePath(QStringLiteral("home.zip")), taken, 10, 0};
    EXPECT_EQ(static_cast<TUnpackCollision>(AskUnpackCollision(question) & 0xFF), TUnpackCollision::KeepBoth);
    EXPECT_TRUE(shown) << "the real question was open";
}

} // namespace
