/*
 * Joins the build's three version numbers with dots: "1.2.3".
 */
#include "engine/globals/OrvoGlobalsVersion.h"

QString GetAppVersion()
{
    return QStringLiteral("%1.%2.%3").arg(ORVO_VERSION_MAJOR).arg(ORVO_VERSION_MINOR).arg(ORVO_VERSION_PATCH);
}
