#pragma once
// An engine under test with everything it reports recorded: completions, display lines and
// state. Pumps the test thread's event loop, which is the engine's own.
#include "ftp/engine/OverbyteIcsFtpCliSsl.h"
#include "tests/fixtures/FakeFtpServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>

#include <memory>
#include <vector>

struct TCompletion
{
    TFtpRequest RqType;
    int ErrCode;
    QString LastResponse = QString(); // as the completion saw it
};

class TEngineHarness
{
public:
    TEngineHarness() : Engine(std::make_unique<TSslFtpClient>())
    {
        Engine->SetHostName(QStringLiteral("127.0.0.1"));
        Engine->OnRequestDone = [this](TCustomFtpCli *, TFtpRequest rq, quint16 code) { Done.push_back({rq, code, Engine->LastResponse()}); };
        Engine->OnDisplay = [this](TCustomFtpCli *, QString &msg) { Display << msg; };
    }

    static bool PumpUntil(const std::function<bool()> &done, int timeoutMs = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QEventLoop loop;
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        }
        return true;
    }
    static void PumpFor(int ms) { PumpUntil([] { return false; }, ms); }

    /// Waits for the count of completions, then a little more to catch a second one.
    bool WaitDone(size_t count = 1, int timeoutMs = 10000)
    {
        const bool ok = PumpUntil([&] { return Done.size() >= count; }, timeoutMs);
        PumpFor(60);
        return ok;
    }

    /// Opens the control connection to the fake server and waits for the banner's end.
    bool Open(quint16 port)
    {
        Engine->SetPort(QString::number(port));
        Engine->OpenAsync();
        const bool ok = WaitDone() && Done.back().ErrCode == 0;
        Done.clear();
        Display.clear();
        return ok;
    }

    /// Points the engine at a server on loopback, with a login, in passive mode.
    void UseServer(quint16 port, const QString &user, const QString &password)
    {
        Engine->SetPort(QString::number(port));
        Engine->SetUserName(user);
        Engine->SetPassWord(password);
        Engine->SetPassive(true);
    }

    std::unique_ptr<TSslFtpClient> Engine;
    std::vector<TCompletion> Done;
    QStringList Display;
};
