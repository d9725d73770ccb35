// Downloads of automation calls against vsftpd: a call that broke off leaves its part file to the
// next call of the same file, which goes on behind it.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/automation/Orvo_FTP_Automation.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/threads/ovPartFile.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QRegularExpression>

namespace {

using AutomationResumeTest = TransferItemsTest;

// The first call's disk fills after 40,960 bytes; the second call of the same unchanged file
// sends REST with the part's size. The call knows no time of the file: none is made up for it,
// which would tie the part file to that one call. The full disk is told in the client's words.
TEST_F(AutomationResumeTest, ASecondCallGoesOnBehindThePartOfTheFirst)
{
    const QByteArray content = PseudoRandomBytes(200000, 12);
    ASSERT_TRUE(Server->Folder().WriteFile(Q("resume.bin"), content));
    const QString target = LocalPath(Q("resume.bin"));
    const QString site = TSiteStore::FullPathToProfile(Site);
    g_RetryAmount = 1;
    TOrvo_FTP_Automation automation(Window.get());
    quint32 id = 0;
    TPartFile::SetRoomForTests(40960);
    automation.DownloadFile2(site, {}, {}, {}, {}, target, Q("/resume.bin"), id);
    ASSERT_NE(id, 0u);
    const bool ended = WaitForRunEnd();
    TPartFile::SetRoomForTests(-1);
    ASSERT_TRUE(ended);
    ASSERT_EQ(TPartFile::PlainFileSize(TPartFile::NameFor(target)), 40960) << Lines.join(u'\n').toStdString();
    const QStringList full = Lines.filter(Q("failed: the local file could not be written ("));
    EXPECT_FALSE(full.isEmpty()) << Lines.join(u'\n').toStdString();
    EXPECT_TRUE(Lines.filter(Q("the server answered")).isEmpty()) << Lines.join(u'\n').toStdString();

    Lines.clear();
    automation.DownloadFile2(site, {}, {}, {}, {}, target, Q("/resume.bin"), id);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(Lines.filter(QRegularExpression(Q("> REST \\d+"))), Lines.filter(Q("> REST 40960")))
        << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Lines.filter(Q("> REST 40960")).size(), 1) << Lines.join(u'\n').toStdString();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    EXPECT_FALSE(QFile::exists(TPartFile::NameFor(target)));
}

} // namespace
