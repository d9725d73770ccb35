// The clipboard monitor offers "ftp://" addresses the user copies while the main window is active.
#include "client/mainform/ovClipboardMonitor.h"
#include "tests/client/MainFormTesting.h"

#include <QApplication>
#include <QClipboard>

class ClipboardMonitorTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        g_MonitorClipboard = true;
        LastCopiedURL.clear();
        TfrmFTPTrakonMain &window = MakeWindow();
        window.show();
        Activate(&window);
        window.ClipboardMonitor().Hook();
    }
    void TearDown() override
    {
        LastCopiedURL.clear();
        MainFormTest::TearDown();
    }
    static void Activate(QWidget *AWindow)
    {
        QApplication::setActiveWindow(AWindow);
        QCoreApplication::processEvents();
    }
    static void Copy(const QString &AText)
    {
        QApplication::clipboard()->setText(AText);
        QCoreApplication::processEvents();
    }
    QStringList Connects() const { return Log.Calls.filter(QStringLiteral("MakeConnect")); }
};

TEST_F(ClipboardMonitorTest, OffersAnAddressOnceAndConnectsToTheAnswer)
{
    Dialogs.Expect(QStringLiteral("ExecuteOpenURLDialog"), mrOk, QStringLiteral("ftp://user:secret@example.org/"))
        .Text = QStringLiteral("ftp://user:secret@example.org/pub/");
    Copy(QStringLiteral("ftp://user:secret@example.org/"));
    EXPECT_EQ(Connects(), QStringList{QStringLiteral("MakeConnect ftp://user:secret@example.org/pub/ 0")});
    // The same address again, in other case: no second question.
    Copy(QStringLiteral("FTP://USER:secret@EXAMPLE.org/"));
    EXPECT_EQ(Window->ClipboardMonitor().LastClipboardURL(), QStringLiteral("ftp://user:secret@example.org/"));

    // A declined question connects nowhere.
    Dialogs.Expect(QStringLiteral("ExecuteOpenURLDialog"), mrCancel, QStringLiteral("ftp://other.org"));
    Copy(QStringLiteral("ftp://other.org"));
    EXPECT_EQ(Connects().size(), 1);
}

TEST_F(ClipboardMonitorTest, WhatIsNotOffered)
{
    // Plain text, and an address while another window is active.
    Copy(QStringLiteral("just some text"));
    Copy(QStringLiteral("http://example.org/"));
    QWidget other;
    other.show();
    Activate(&other);
    Copy(QStringLiteral("ftp://example.org/"));
    Activate(Window.get());
    // The monitor switched off by the setting.
    g_MonitorClipboard = false;
    Copy(QStringLiteral("ftp://off.example.org/"));
    g_MonitorClipboard = true;
    // After leaving the chain.
    Window->ClipboardMonitor().Unhook();
    EXPECT_FALSE(Window->ClipboardMonitor().ClipboardHooked());
    Copy(QStringLiteral("ftp://unhooked.example.org/"));
    EXPECT_TRUE(Dialogs.Asked.isEmpty()) << Dialogs.Asked.join(u'\n').toStdString();
}

TEST_F(ClipboardMonitorTest, TheProgramsOwnCopyIsIgnoredOnce)
{
    LastCopiedURL = QStringLiteral("ftp://example.org/file.txt");
    Copy(QStringLiteral("ftp://example.org/file.txt"));
    EXPECT_TRUE(Dialogs.Asked.isEmpty());
    EXPECT_TRUE(LastCopiedURL.isEmpty());
    Copy(QStringLiteral("plain"));
    Dialogs.Expect(QStringLiteral("ExecuteOpenURLDialog"), mrCancel, QStringLiteral("ftp://example.org/file.txt"));
    Copy(QStringLiteral("ftp://example.org/file.txt"));
}
