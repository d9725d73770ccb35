/*
 * Tests one path component by plain comparison: "..a" passes, ".." fails.
 */
#include "engine/globals/ovPlainNames.h"

bool IsPlainEntryName(const QString &AName)
{
    return !AName.isEmpty() && AName != QLatin1String(".") && AName != QLatin1String("..") && !AName.contains(u'/')
           && !AName.contains(QChar(0));
}
