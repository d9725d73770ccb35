/*
 * Turns a sound event's alias into a theme id of its own and a fallback id, and hands both to the
 * sound player unless the program's state calls for silence. PlaySoundEvent() tests that state
 * first, then gets the ids from SoundEventIds(), which searches a fixed table for the fallback.
 */
#include "client/events/ovSoundEvents.h"

#include "client/mainform/ovMainUnit.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "platform/sound/SoundPlayer.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

struct TKnownEvent
{
    const char *Alias;
    const char *Fallback;
};

// The nearest sound of the freedesktop theme's standard names.
constexpr TKnownEvent knownEvents[] = {
    {"Orvo-FTP_StartUp", "service-login"},
    {"Orvo-FTP_Exit", "service-logout"},
    {"Orvo-FTP_Connected", "network-connectivity-established"},
    {"Orvo-FTP_Disconnected", "network-connectivity-lost"},
    {"Orvo-FTP_QueueCompleted", "complete"},
};

} // namespace

TSoundEventIds SoundEventIds(const QString &Alias)
{
    TSoundEventIds ids;
    ids.Own = Alias.toLower().replace(u'_', u'-');
    for (const TKnownEvent &event : knownEvents) {
        // The match is exact and case-sensitive; an alias outside the table keeps its own id and
        // an empty Fallback.
        if (Alias == QLatin1String(event.Alias))
            ids.Fallback = QLatin1String(event.Fallback);
    }
    return ids;
}

void PlaySoundEvent(const QWidget *AWindow, const QString &Alias)
{
    if (g_DontPlaySounds || IsHiddenMode() || ApplicationClosing || QCoreApplication::closingDown() || !AWindow
        || !AWindow->isVisible())
        return;
    const TSoundEventIds ids = SoundEventIds(Alias);
    SoundPlayer().Play(ids.Own, ids.Fallback);
}
