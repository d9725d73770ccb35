// The sound events: their theme ids, the conditions under which one plays, and one real call of
// libcanberra on a machine without a sound card, which must neither block nor fail.
#include "client/events/ovSoundEvents.h"
#include "client/mainform/ovMainUnit.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "platform/sound/SoundPlayer.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A recorder takes the place of the sound player and notes each call as "own|fallback", so the
// play conditions can be checked without a sound. It installs itself when constructed and sets the
// player to null when destroyed, not back to an earlier one, so two must not overlap. The tests go
// from the id mapping through the conditions to the player used when no recorder is installed.
class RecordingPlayer : public ISoundPlayer
{
public:
    RecordingPlayer() { SetSoundPlayer(this); }
    ~RecordingPlayer() override { SetSoundPlayer(nullptr); }
    void Play(const QString &AEventId, const QString &AFallbackId) override { Played << AEventId + u'|' + AFallbackId; }
    QStringList Played;
};

// The own id is the alias in lower case with the underscore turned into a hyphen:
// "Orvo-FTP_StartUp" becomes "orvo-ftp-startup". An alias without a standard counterpart, as in
// the last case, still gets its own id but an empty fallback.
TEST(SoundEventsTest, EachEventHasItsOwnIdAndTheNearestStandardOne)
{
    const struct
    {
        const char *Alias;
        const char *Own;
        const char *Fallback;
    } cases[] = {
        {"Orvo-FTP_StartUp", "orvo-ftp-startup", "service-login"},
        {"Orvo-FTP_Exit", "orvo-ftp-exit", "service-logout"},
        {"Orvo-FTP_Connected", "orvo-ftp-connected", "network-connectivity-established"},
        {"Orvo-FTP_Disconnected", "orvo-ftp-disconnected", "network-connectivity-lost"},
        {"Orvo-FTP_QueueCompleted", "orvo-ftp-queuecompleted", "complete"},
        {"Orvo-FTP_Other", "orvo-ftp-other", ""},
    };
    for (const auto &test : cases) {
        const TSoundEventIds ids = SoundEventIds(QLatin1String(test.Alias));
        EXPECT_EQ(ids.Own, QLatin1String(test.Own));
        EXPECT_EQ(ids.Fallback, QLatin1String(test.Fallback));
    }
}

TEST(SoundEventsTest, ASoundPlaysOnlyForAShownWindowWithSoundsOnAndNobodyLeaving)
{
    // The conditions are globals that outlive this test, so they are put back at the end.
    const bool savedSetting = g_DontPlaySounds;
    QWidget window;
    window.show();
    // The first case meets every condition and each other case breaks exactly one, so a failure
    // points to the condition at fault.
    const struct
    {
        const char *Label;
        bool SoundsOff, Hidden, Closing, WindowShown;
        bool Plays;
    } cases[] = {
        {"all set", false, false, false, true, true},
        {"sounds off", true, false, false, true, false},
        {"hidden client", false, true, false, true, false},
        {"closing", false, false, true, true, false},
        {"window not shown", false, false, false, false, false},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Label);
        // A new recorder for each case starts with an empty list, so a sound from an earlier case
        // cannot count here.
        RecordingPlayer player;
        g_DontPlaySounds = test.SoundsOff;
        SetHiddenMode(test.Hidden);
        ApplicationClosing = test.Closing;
        window.setVisible(test.WindowShown);
        PlaySoundEvent(&window, QStringLiteral("Orvo-FTP_Connected"));
        EXPECT_EQ(player.Played, test.Plays ? QStringList({QStringLiteral("orvo-ftp-connected|network-connectivity-established")})
                                            : QStringList());
    }
    SetHiddenMode(false);
    ApplicationClosing = false;
    g_DontPlaySounds = savedSetting;
}

// There is no result to compare: a call that blocked would show up as a test that hangs.
TEST(SoundEventsTest, TheRealPlayerReturnsAtOnceWithoutASoundCard)
{
    for (int i = 0; i < 3; ++i)
        SoundPlayer().Play(QStringLiteral("orvo-ftp-connected"), QStringLiteral("complete"));
    // The player's thread ends with the application; nothing else to see here but that the
    // calls returned and the program ends cleanly.
    SUCCEED();
}

} // namespace
