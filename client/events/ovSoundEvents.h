#pragma once
// The program's sound events. Each has an event id of our own, which a sound theme may provide,
// and the nearest standard id of the freedesktop theme to fall back on.
#include <QString>

class QWidget;

struct TSoundEventIds
{
    QString Own;
    QString Fallback; // empty when the theme has nothing near
};

/// The ids of an event alias ("Orvo-FTP_Connected" -> "orvo-ftp-connected",
/// "network-connectivity-established").
TSoundEventIds SoundEventIds(const QString &Alias);

/// Plays the event of Alias, asynchronously, only when sounds are on, the program does not run
/// hidden, AWindow is shown and visible and the program is not closing.
void PlaySoundEvent(const QWidget *AWindow, const QString &Alias);
