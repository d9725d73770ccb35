#include "platform/sound/SoundPlayer.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QThread>

#include <canberra.h>

#include <utility>

namespace {

// One canberra context, used only on the player's own thread.
class TCanberraPlayer : public ISoundPlayer
{
public:
    TCanberraPlayer()
    {
        FThread.setObjectName(QStringLiteral("event sounds"));
        FContext.moveToThread(&FThread);
        FThread.start(QThread::LowPriority);
    }
    ~TCanberraPlayer() override
    {
        QMetaObject::invokeMethod(&FContext, [this] { Close(); }, Qt::BlockingQueuedConnection);
        FThread.quit();
        FThread.wait();
    }

    void Play(const QString &AEventId, const QString &AFallbackId) override
    {
        QMetaObject::invokeMethod(&FContext, [this, event = AEventId.toUtf8(), fallback = AFallbackId.toUtf8()] {
            if (!Open())
                return;
            // Only a sound the theme lacks falls back; a busy or missing device plays nothing.
            if (PlayId(event) == CA_ERROR_NOTFOUND && !fallback.isEmpty())
                PlayId(fallback);
        });
    }

private:
    bool Open()
    {
        if (FHandle)
            return true;
        if (FFailed || ca_context_create(&FHandle) != CA_SUCCESS) {
            FFailed = true;
            FHandle = nullptr;
            return false;
        }
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        ca_context_change_props(FHandle, CA_PROP_APPLICATION_NAME, name.constData(), nullptr);
        return true;
    }
    int PlayId(const QByteArray &AId)
    {
        return ca_context_play(FHandle, 0, CA_PROP_EVENT_ID, AId.constData(), CA_PROP_CANBERRA_CACHE_CONTROL,
                               "volatile", nullptr);
    }
    void Close()
    {
        if (FHandle)
            ca_context_destroy(FHandle);
        FHandle = nullptr;
    }

    QThread FThread;
    QObject FContext;
    ca_context *FHandle = nullptr;
    bool FFailed = false;
};

ISoundPlayer *installed = nullptr;
TCanberraPlayer *canberra = nullptr;

// Ends the player's thread while the application object still exists.
void endCanberra()
{
    delete std::exchange(canberra, nullptr);
}

} // namespace

ISoundPlayer &SoundPlayer()
{
    if (installed)
        return *installed;
    if (!canberra) {
        canberra = new TCanberraPlayer;
        qAddPostRoutine(endCanberra);
    }
    return *canberra;
}

void SetSoundPlayer(ISoundPlayer *APlayer)
{
    installed = APlayer;
}

QStringList SoundSettingsCommand()
{
    // The sound settings of the common desktops, then the mixer that serves the others.
    static const QList<QStringList> known = {
        {QStringLiteral("gnome-control-center"), QStringLiteral("sound")},
        {QStringLiteral("systemsettings"), QStringLiteral("kcm_pulseaudio")},
        {QStringLiteral("mate-volume-control")},
        {QStringLiteral("pavucontrol")},
    };
    for (const QStringList &command : known) {
        const QString program = QStandardPaths::findExecutable(command.first());
        if (!program.isEmpty())
            return QStringList{program} + command.mid(1);
    }
    return {};
}
