// The dialog seam of a client that runs hidden: no dialog opens, every question takes the answer
// that changes nothing, is counted and leaves a line in the main window's log.
#include "dialogs/program/ovUnattendedDialogs.h"
#include "dialogs/sites/ovServersStates.h"
#include "engine/globals/ovServices.h"
#include "tests/support/ScriptedDialogs.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

class TLogWindow : public QObject, public IMainLogging
{
public:
    void AddLogEvent(TCustomRemoteFileStorage *, const QString &AText) override { Lines << AText; }
    void AddLogEvent(const QString &AText) override { Lines << AText; }
    void AddSimpleLogEvent(const QString &AText) override { Lines << AText; }
    QStringList Lines;
};

TEST(UnattendedDialogs, EveryQuestionTakesTheAnswerThatChangesNothing)
{
    TLogWindow window;
    SetMainForm(&window);
    // Installed by a test, it fails on any question that reaches it.
    TScriptedDialogs installed;
    SetDialogsUnattended(true);
    IDialogs &dialogs = Dialogs();
    ASSERT_EQ(&dialogs, &UnattendedDialogs());
    // The storages ask through the same answers.
    EXPECT_EQ(UserPrompts(), &UnattendedDialogs());

    const quint64 before = UnattendedDialogs().AnswerCount();
    const struct
    {
        TMsgDlgButtons Buttons;
        TModalResult Answer;
        const char *Line;
    } messages[] = {
        {mbYes | mbNo | mbCancel, mrCancel, "! No one to answer in hidden mode: \"Go on?\" (answered Cancel)"},
        {mbYes | mbNo, mrNo, "! No one to answer in hidden mode: \"Go on?\" (answered No)"},
        {mbOK | mbCancel, mrCancel, "! No one to answer in hidden mode: \"Go on?\" (answered Cancel)"},
        {mbOK, mrOk, "! No one to answer in hidden mode: \"Go on?\" (answered OK)"},
        {mbYes, mrYes, "! No one to answer in hidden mode: \"Go on?\" (answered Yes)"},
    };
    for (const auto &m : messages) {
        SCOPED_TRACE(m.Line);
        window.Lines.clear();
        EXPECT_EQ(dialogs.MessageDlg(QStringLiteral("Go on?"), TMsgDlgType::mtWarning, m.Buttons, 0), m.Answer);
        EXPECT_EQ(window.Lines, QStringList{QString::fromUtf8(m.Line)});
        EXPECT_EQ(QStringLiteral("! ") + UnattendedDialogs().LastAnswer(), QString::fromUtf8(m.Line));
    }

    // The close prompt interrupts, so that a hidden program can end; nothing is saved.
    const TClosePromptResult close = dialogs.ClosePrompt(true);
    EXPECT_EQ(close.Answer, mrYes);
    EXPECT_TRUE(close.FileName.isEmpty());
    QString password;
    bool hide = true;
    EXPECT_FALSE(UserPrompts()->InputPassword(QStringLiteral("Connecting"), QStringLiteral("Password:"), QString(),
                                              password, hide, false));
    TRemoteServerInfo *site = nullptr;
    EXPECT_FALSE(dialogs.SiteManager(TSiteManagerMode::smConnect, site));
    EXPECT_EQ(dialogs.ConflictDialog(TConflictKind::OverwriteFile, {}), mrCancel);
    EXPECT_TRUE(dialogs.SaveFileName(QStringLiteral("Download to"), QString(), QString()).isEmpty());
    EXPECT_EQ(UnattendedDialogs().AnswerCount(), before + std::size(messages) + 5);

    SetDialogsUnattended(false);
    EXPECT_EQ(&Dialogs(), static_cast<IDialogs *>(&installed));
    EXPECT_EQ(UserPrompts(), &installed);
    SetMainForm(nullptr);
}

} // namespace
