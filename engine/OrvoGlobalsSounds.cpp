/*
 * Accepts sound events and drops them, so calls have no effect.
 */
#include "engine/OrvoGlobalsSounds.h"

void PlaySoundEvent(const QString &Alias)
{
    Q_UNUSED(Alias);
}
