// The shared file of a segmented download, whichever of its part threads ends last and however
// the download ends: joined into the target on success, gone after a cancel or a failure, kept
// only for a transfer list saved as the program closes. The parts here write their ranges as the
// FTP parts do, but each ends where the case says: a real server cannot place a cancel between
// the last part's end and the join.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/threads/ovLoadedParts.h"
#include "engine/threads/ovPartFile.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "tests/engine/threads/TransferItems.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

namespace {

enum class TEnd
{
    Joined,          // every part moves its range
    CancelledAtJoin, // the user cancels as the last part completes, before the join
    FirstCancelled,  // the first part is cancelled and ends before the others write
    PartFails,       // the third part cannot move its range
    ClosedWithList   // cancelled at the join while the program closes with the list saved
};

struct TPartScript
{
    TEnd End = TEnd::Joined;
    QByteArray Content;
    std::atomic<bool> FirstEnded{false};
};

class TScriptedPartThread : public TCustomRemoteFileStorageThread
{
public:
    TScriptedPartThread(TTransferRecorder &ARecorder, TTaskInfo *AItem, int ASubPart, TPartScript &AScript)
        : TCustomRemoteFileStorageThread(&ARecorder.Receiver, nullptr, AItem, ASubPart), FRecorder(ARecorder),
          FScript(AScript)
    {
        if (ASubPart == 0 && SetUpSegments(&ARecorder.Receiver, nullptr, AItem))
            FSubPart = 1;
        start();
    }

protected:
    bool SetUpSegments(TMessageReceiver *, PVirtualNode, TTaskInfo *AItem) override
    {
        return SetUpParts(*AItem, [this, AItem](int ASubPart) {
            new TScriptedPartThread(FRecorder, AItem, ASubPart, FScript);
        });
    }
    void PrepareTransfer(const QString &, const QString &, TTaskType, TDateTime, qint64 AFileSize, PVirtualNode,
                         bool) override
    {
        FFileSize = AFileSize;
        FReadyToStart = true;
    }
    void DoTransfer() override
    {
        TaskResult = 0;
        if (FSubPart == 1)
            MoveFirstPart();
        else
            MoveFurtherPart();
    }

private:
    bool WriteRange()
    {
        TMultipartDetails *part = Part();
        const qint64 length = part->EndPartSize - part->BeginPartSize;
        TPartFile file(TI->LocalFile, part->PartFileName);
        if (!file.Open(part->BeginPartSize, TPartFile::TOpening::Segment)
            || file.Device()->write(FScript.Content.mid(part->BeginPartSize, length)) != length || !file.Close())
            return false;
        part->SetBytesDownloaded(length);
        return true;
    }
    void MoveFurtherPart()
    {
        if (FScript.End == TEnd::FirstCancelled) {
            while (!FScript.FirstEnded)
                PumpMessages(10);
        }
        TMultipartDetails *part = Part();
        if (FSubPart != 3 || FScript.End != TEnd::PartFails) {
            if (WriteRange()) {
                part->PartActive = false;
                part->PartCompleted = true;
                TaskResult = -1;
                return;
            }
        }
        TaskResult = 426;
        TransferFailed();
    }
    void MoveFirstPart()
    {
        const bool written = WriteRange();
        Part()->PartActive = false;
        Part()->PartCompleted = written;
        if (FScript.End == TEnd::FirstCancelled) {
            TI->SetTaskState(TTaskInfo::tsCancelled);
            return;
        }
        const TMultipartInformation &parts = TI->MultipartInformation();
        while (CanContinue() && parts.StillActive())
            PumpMessages(10);
        const bool ok = written && parts.AllCompletedOK();
        if (FScript.End == TEnd::CancelledAtJoin || FScript.End == TEnd::ClosedWithList)
            TI->SetTaskState(TTaskInfo::tsCancelled);
        if (!ok) {
            TaskResult = 426;
            TransferFailed();
            return;
        }
        // As the attempt loop leaves a moved file: the steps after it see the cancel.
        TaskResult = -1;
        AfterTransfer();
    }

    TTransferRecorder &FRecorder;
    TPartScript &FScript;
};

class SegmentedPartFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        g_UseMultipartDownload = true;
        g_MultipartSize = 1;
        g_MultipartCount = 4;
        TransferTokenPools().Reset();
        TransferTokenPools().Create(TTokenFamily::tfFTP, 1);
        Items.MakeSite(TRemoteConnectionProtocol::rcpFTP, 21, Q("u"), Q("p"));
    }
    void TearDown() override
    {
        EXPECT_TRUE(Recorder.WaitAllFinished());
        SetKeepPartsForSavedList(false);
        TransferTokenPools().Reset();
        ResetSettingsToDefaults();
    }

    TTransferItems Items;
    TTransferRecorder Recorder;
    QTemporaryDir Local;
};

TEST_F(SegmentedPartFile, GoesWithTheDownloadUnlessItJoinsOrTheListIsSaved)
{
    const struct
    {
        const char *Name;
        TEnd End;
        bool Joined;
        bool PartFileKept;
        int Failed;
    } cases[] = {
        {"joined", TEnd::Joined, true, false, 0},
        {"cancelled at the join", TEnd::CancelledAtJoin, false, false, 0},
        {"first part cancelled, the others end later", TEnd::FirstCancelled, false, false, 0},
        {"a part fails", TEnd::PartFails, false, false, 1},
        {"closed with the list saved", TEnd::ClosedWithList, false, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir folder;
        const QString target = folder.filePath(Q("big.bin"));
        ASSERT_TRUE(WriteLocal(target, "old"));
        TPartScript script;
        script.End = c.End;
        script.Content = PseudoRandomBytes(4 * 1048576 + 777, 21);
        SetKeepPartsForSavedList(c.End == TEnd::ClosedWithList);
        Recorder.Messages.clear();
        TTaskInfo *item = Items.MakeItem(ttGet, Q("/big.bin"), target, script.Content.size());
        ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
        auto *first = new TScriptedPartThread(Recorder, item, 0, script);
        Recorder.Live.insert(first);
        Recorder.OnMessage = [&script, first](const TRecordedMessage &AMessage) {
            if (AMessage.Number == WM_TRANSFER_THREAD_FINISHED && AMessage.Thread == first)
                script.FirstEnded = true;
        };
        ASSERT_TRUE(Recorder.WaitAllFinished());
        Recorder.OnMessage = nullptr;
        SetKeepPartsForSavedList(false);

        EXPECT_EQ(Recorder.Count(WM_TRANSFER_THREAD_FINISHED), 4);
        EXPECT_EQ(ReadLocal(target) == script.Content, c.Joined);
        if (!c.Joined) {
            EXPECT_EQ(ReadLocal(target), "old") << "the target stays as it was";
        }
        const QStringList left = QDir(folder.path()).entryList(QDir::Files);
        EXPECT_EQ(left.size(), c.PartFileKept ? 2 : 1) << left.join(u' ').toStdString();
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), c.Joined ? 1 : 0);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), c.Failed);
        EXPECT_EQ(TransferTokenPools().Pool(TTokenFamily::tfFTP)->Available(), 1) << "the token came back";
    }
}

} // namespace
