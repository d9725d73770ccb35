#pragma once
// Sound events. The program ships no sounds and the desktop has no sound-event scheme it could
// name them in, so every event stays silent; callers keep their calls where a sound belongs.
#include <QString>

/// Would play the application sound event Alias; plays nothing.
void PlaySoundEvent(const QString &Alias);
