// The lines and messages that steer the transfer workers are matched on their English form, so
// a translation of the log texts never changes when a transfer is aborted or restarted.
#include "engine/ftpstorage/ovRemoteFTPStorageThread.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "engine/translations/ovMessageTexts.h"
#include "tests/support/MessageTextsScope.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace {

// A storage that counts the aborts it is asked for.
class TAbortCountingStorage : public TCustomRemoteFileStorage
{
public:
    TAbortCountingStorage() : TCustomRemoteFileStorage(nullptr, TRemoteConnectionProtocol::rcpFTP) {}
    bool Abort() override
    {
        ++Aborts;
        return true;
    }
    int Aborts = 0;
};

// A worker without an item, to hand display lines to.
class TDisplayingThread : public TCustomRemoteFileStorageThread
{
public:
    TDisplayingThread() : TCustomRemoteFileStorageThread(nullptr, nullptr, nullptr, 0) {}
    void Display(QObject *ASender, const QString &AText)
    {
        QString text = AText;
        DoDisplay(ASender, text);
    }
};

TEST(WorkerMarkers, DoNotDependOnTheLanguage)
{
    struct TCase
    {
        const char *Text;
        bool ReceiveError; // the worker aborts the sending storage
        bool NotReady;     // the FTP worker runs its body again
    } const cases[] = {
        {"! Data: Receive error 10054", true, false},
        {"! Daten: Empfangsfehler 10054", false, false},
        {"  ! Data: Receive error ", false, false},
        {"FTP component not ready", false, true},
        {"ftp COMPONENT not READY", false, true},
        {"FTP-Komponente nicht bereit", false, false},
        {"FTP component not ready, state Waiting Response", false, false},
    };
    // English as built in, then German texts for both ids.
    const auto table = BuiltInTableWith(
        {{"strSC_55", 2, "! Daten: Empfangsfehler "}, {"strSC_21", 2, "FTP-Komponente nicht bereit"}});
    for (const int language : {1, 2}) {
        const TMessageTextsScope texts(table, language);
        for (const TCase &c : cases) {
            EXPECT_EQ(TCustomRemoteFileStorageThread::IsReceiveErrorLine(Q(c.Text)), c.ReceiveError)
                << language << " " << c.Text;
            EXPECT_EQ(TFTPStorageThread::IsNotReadyMessage(Q(c.Text)), c.NotReady) << language << " " << c.Text;

            TAbortCountingStorage storage;
            TDisplayingThread thread;
            thread.Display(&storage, Q(c.Text));
            EXPECT_EQ(storage.Aborts, c.ReceiveError ? 1 : 0) << language << " " << c.Text;
        }
    }
}

} // namespace
