// The scripted dialog seam the window tests answer questions with.
#include "engine/globals/ovUserPrompts.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest-spi.h>

// Checks that scripted answers are given out in the order they were queued, whether a question
// comes through the dialogs or the storages' prompts. Constructing the script puts it behind both,
// and its end reports answers nobody asked for.
TEST(ScriptedDialogs, AnswersInOrderAndServesTheStoragesPrompts)
{
    TScriptedDialogs dialogs;
    EXPECT_EQ(&Dialogs(), &dialogs);
    EXPECT_EQ(UserPrompts(), &dialogs) << "the storages' prompts go through the seam too";
    dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("sure"));
    dialogs.Expect(QStringLiteral("InputPassword"), mrOk).Text = QStringLiteral("secret");
    EXPECT_EQ(Dialogs().MessageDlg(QStringLiteral("Are you sure?"), TMsgDlgType::mtConfirmation, mbYes | mbNo, 0),
              mrYes);
    QString password;
    bool hide = false;
    EXPECT_TRUE(UserPrompts()->InputPassword(QStringLiteral("c"), QStringLiteral("p"), QString(), password, hide,
                                             false));
    EXPECT_EQ(password, QStringLiteral("secret"));
}

TEST(ScriptedDialogs, AnUnexpectedQuestionFailsTheTest)
{
    // The macro accepts exactly one failure, so an unexpected ClosePrompt must also answer
    // mrCancel, or the inner check would add a second.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedDialogs dialogs;
            EXPECT_EQ(Dialogs().ClosePrompt(false).Answer, mrCancel);
        },
        "unexpected question ClosePrompt");
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedDialogs dialogs;
            dialogs.Expect(QStringLiteral("MessageDlg"), mrYes);
        },
        "question never asked: MessageDlg");
    // The asked text lacks the expected "other". Again one failure is allowed, so the unmatched
    // answer must not be reported as never asked as well.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedDialogs dialogs;
            dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("other"));
            Dialogs().MessageDlg(QStringLiteral("text"), TMsgDlgType::mtWarning, mbYes, 0);
        },
        "unexpected question MessageDlg");
}
