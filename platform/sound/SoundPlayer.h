#pragma once
// Event sounds from the desktop's sound theme (freedesktop's theme of named event sounds), played
// through libcanberra on a thread of their own, so that neither a slow sound server nor a machine
// without a sound card ever holds up the caller.
#include <QString>
#include <QStringList>

class ISoundPlayer
{
public:
    virtual ~ISoundPlayer() = default;
    /// Plays the theme's sound for AEventId, else the one for AFallbackId (may be empty), else
    /// nothing: never a default sound of its own. Returns at once.
    virtual void Play(const QString &AEventId, const QString &AFallbackId) = 0;
};

/// The installed player: libcanberra unless a test installed its own.
ISoundPlayer &SoundPlayer();
/// Installs APlayer (not owned); null puts libcanberra back.
void SetSoundPlayer(ISoundPlayer *APlayer);

/// The desktop's sound settings as a program and its arguments; empty when none is installed.
QStringList SoundSettingsCommand();
