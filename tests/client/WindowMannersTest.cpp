// How the main window behaves toward the desktop: dialogs made without a parent belong to it.
#include "tests/client/MainFormTesting.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QWindow>

TEST_F(MainFormTest, DialogsWithoutAParentAreTransientForTheMainWindow)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    ShowWindow();
    QDialog dialog;
    dialog.show();
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), window.windowHandle());

    // A dialog opened from a dialog belongs to that dialog.
    QApplication::setActiveWindow(&dialog);
    QMessageBox question(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"));
    question.show();
    EXPECT_EQ(question.windowHandle()->transientParent(), dialog.windowHandle());

    // A dialog with a parent keeps the parent's window.
    QDialog child(&window);
    child.show();
    EXPECT_EQ(child.windowHandle()->transientParent(), window.windowHandle());
}
