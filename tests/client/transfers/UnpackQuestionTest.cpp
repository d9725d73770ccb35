// A file unpacked from a download meets a name already taken: the overwrite question decides,
// Cancel keeps both, and an answer "for all" goes back to the worker to hold for the archive. An
// archive that would write among the hidden places of the home asks first.
#include "client/transfers/ovUnpackQuestion.h"

#include "dialogs/transfers/ovConflictChoices.h"
#include "engine/archive/ovUnpackExisting.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "tests/support/ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(UnpackQuestionTest, TheAnswerDecidesAndAnAnswerForAllIsHeld)
{
    QTemporaryDir folder;
    const QString taken = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("mine") == 4);
    file.close();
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

} // namespace
