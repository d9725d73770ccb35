// The box that waits for an editor or viewer: it closes when the program ends, and Stop waiting
// ends the wait while the program goes on.
#include "dialogs/editor/ovProgramWaitBox.h"
#include "engine/globals/ovProgramEnd.h"
#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestText.h"

#include <QImage>
#include <QProcess>
#include <QPushButton>

#include <csignal>

namespace {

qint64 StartDetached(const QStringList &ACommand)
{
    QProcess process;
    process.setProgram(ACommand.first());
    process.setArguments(ACommand.mid(1));
    qint64 pid = 0;
    EXPECT_TRUE(process.startDetached(&pid)) << process.errorString().toStdString();
    return pid;
}

TEST(ProgramWaitBox, ClosesWhenTheProgramEndsAndStopsWaitingOnRequest)
{
    // Ends by itself: nobody touches the box.
    const qint64 quick = StartDetached({Q("sh"), Q("-c"), Q("sleep 0.2")});
    TProgramEnd quickEnd(quick);
    OnModal<TProgramWaitBox>([](TProgramWaitBox &ABox) {
        EXPECT_TRUE(ABox.text().contains(Q("sh"))) << ABox.text().toStdString();
    });
    EXPECT_TRUE(TProgramWaitBox::Execute(Q("/bin/sh"), quickEnd));

    // Runs on: Stop waiting ends the wait, and the program is still there.
    const qint64 lasting = StartDetached({Q("sleep"), Q("60")});
    TProgramEnd lastingEnd(lasting);
    OnModal<TProgramWaitBox>([](TProgramWaitBox &ABox) { ABox.btnStopWaiting->click(); });
    EXPECT_FALSE(TProgramWaitBox::Execute(Q("/usr/bin/sleep"), lastingEnd));
    EXPECT_EQ(kill(pid_t(lasting), 0), 0) << "the program goes on";
    kill(pid_t(lasting), SIGTERM);
    EXPECT_TRUE(lastingEnd.WaitFor(20000));
}

TEST(ProgramWaitBox, Screenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TProgramWaitBox box(nullptr, Q("/usr/bin/gedit"));
    EXPECT_FALSE(QImage(SaveScreenshot(box, Q("program-wait-box"))).isNull());
}

} // namespace
