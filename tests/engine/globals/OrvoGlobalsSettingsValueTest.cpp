// The settings value that worker and task threads read instead of the globals: each thread sees
// the value it installed, whatever the globals or the other threads hold meanwhile.
#include "engine/globals/OrvoGlobalsTransferMode.h"
#include "engine/options/OrvoGlobalsSettingsValue.h"

#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct TSeen
{
    int TimeOut = 0;
    bool Binary = false;
};

// A thread that installs AValue, waits until the test has changed the globals, then reads.
std::unique_ptr<QThread> ReaderThread(TSettingsPtr AValue, QSemaphore &AReady, QSemaphore &AGo, TSeen &ASeen)
{
    return std::unique_ptr<QThread>(QThread::create([AValue, &AReady, &AGo, &ASeen] {
        SetThreadSettings(AValue);
        AReady.release();
        AGo.acquire();
        ASeen.TimeOut = ThreadSettings()->g_TimeOut;
        ASeen.Binary = UseBinaryMode(QStringLiteral("notes.txt"));
    }));
}

TEST(SettingsValue, EachThreadReadsItsOwnValue)
{
    ResetSettingsToDefaults();
    g_TimeOut = 11;
    g_TransferMode = 1; // binary for all
    const TSettingsPtr first = TSettingsValue::FromGlobals();
    g_TimeOut = 22;
    g_TransferMode = 0; // ".txt" goes as ASCII
    const TSettingsPtr second = TSettingsValue::FromGlobals();

    QSemaphore ready, go;
    TSeen seenFirst, seenSecond;
    auto a = ReaderThread(first, ready, go, seenFirst);
    auto b = ReaderThread(second, ready, go, seenSecond);
    a->start();
    b->start();
    ready.acquire(2);
    // The window's thread writes the globals while both threads work.
    g_TimeOut = 33;
    g_TransferMode = 2;
    go.release(2);
    ASSERT_TRUE(a->wait(10000));
    ASSERT_TRUE(b->wait(10000));

    EXPECT_EQ(seenFirst.TimeOut, 11);
    EXPECT_TRUE(seenFirst.Binary);
    EXPECT_EQ(seenSecond.TimeOut, 22);
    EXPECT_FALSE(seenSecond.Binary);
    // A thread without a value of its own reads the globals.
    EXPECT_EQ(ThreadSettings()->g_TimeOut, 33);
    ResetSettingsToDefaults();
}

} // namespace
