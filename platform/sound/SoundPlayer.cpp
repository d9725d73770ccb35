#include "platform/sound/SoundPlayer.h"

#include "platform/core/LoadedLibrary.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QThread>

#include <canberra.h>

#include <utility>

namespace {

// libcanberra, loaded when the first sound plays rather than with the program: with the
// libraries it brings it made every start about a millisecond slower.
struct TCanberraLibrary
{
    decltype(&ca_context_create) Create = nullptr;
    decltype(&ca_context_change_props) ChangeProps = nullptr;
    decltype(&ca_context_play) Play = nullptr;
    decltype(&ca_context_destroy) Destroy = nullptr;
};

const TCanberraLibrary *canberraLibrary()
{
    static const TLoadedLibrary<TCanberraLibrary> loaded = LoadLibraryFunctions<TCanberraLibrary>(
        QStringLiteral("libcanberra"), QStringLiteral("canberra"), 0, [](TCanberraLibrary &f, auto found) {
            return found(f.Create, "ca_context_create") && found(f.ChangeProps, "ca_context_change_props")
                   && found(f.Play, "ca_context_play") && found(f.Destroy, "ca_context_destroy");
        });
    return loaded.Error.isEmpty() ? &loaded.Functions : nullptr;
}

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
        FCanberra = FFailed ? nullptr : canberraLibrary();
        if (!FCanberra || FCanberra->Create(&FHandle) != CA_SUCCESS) {
            FFailed = true;
            FHandle = nullptr;
            return false;
        }
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        FCanberra->ChangeProps(FHandle, CA_PROP_APPLICATION_NAME, name.constData(), nullptr);
        return true;
    }
    int PlayId(const QByteArray &AId)
    {
        return FCanberra->Play(FHandle, 0, CA_PROP_EVENT_ID, AId.constData(), CA_PROP_CANBERRA_CACHE_CONTROL,
                              "volatile", nullptr);
    }
    void Close()
    {
        if (FHandle)
            FCanberra->Destroy(FHandle);
        FHandle = nullptr;
    }

    QThread FThread;
    QObject FContext;
    const TCanberraLibrary *FCanberra = nullptr;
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
