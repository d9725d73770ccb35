/*
 * Decides whether a file is transferred as binary: modes 1 and 2 force the answer, otherwise the
 * name decides.
 */
#include "engine/OrvoGlobalsTransferMode.h"

#include "engine/OrvoGlobalsNames.h"
#include "engine/OrvoGlobalsSettings.h"

bool UseBinaryMode(const QString &LocalFileName)
{
    if (g_TransferMode == 1)
        return true;
    if (g_TransferMode == 2)
        return false;
    const QString name = ExtractFileName(LocalFileName);
    const QString ext = ExtractFileExt(name).toLower();
    // With g_NoExtASCII off, a name without an extension falls through to the list.
    if (ext.isEmpty() && g_NoExtASCII)
        return false;
    if (name.startsWith(QLatin1Char('.')) && g_DotFileASCII)
        return false;
    return !g_ASCIIExtensions.contains(ext, Qt::CaseInsensitive);
}
