// The box that waits for an editor which returned at once: it names the file and ends with Done.
#include "dialogs/editor/ovEditingDoneBox.h"
#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestText.h"

#include <QImage>
#include <QPushButton>

TEST(EditingDoneBox, DoneEndsTheWait)
{
    OnModal<TEditingDoneBox>([](TEditingDoneBox &ABox) {
        EXPECT_TRUE(ABox.text().contains(Q("page one.txt")));
        EXPECT_FALSE(ABox.text().contains(Q("/tmp")));
        ABox.btnDone->click();
    });
    TEditingDoneBox::Execute(Q("/tmp/QuickView/page one.txt"));
}

TEST(EditingDoneBox, Screenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TEditingDoneBox box(nullptr, Q("/home/me/.local/share/Keltrix/ORVO-FTP 10/QuickView/index.html"));
    EXPECT_FALSE(QImage(SaveScreenshot(box, Q("editing-done-box"))).isNull());
}
