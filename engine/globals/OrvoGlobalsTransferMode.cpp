/*
 * Chooses between binary and ASCII transfer from the settings and the file name, and separately
 * probes the content for a NUL byte. UseBinaryMode never opens the file.
 */
#include "engine/globals/OrvoGlobalsTransferMode.h"

#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/options/OrvoGlobalsSettingsValue.h"

#include <QFile>

#include <cstring>

bool UseBinaryMode(const QString &LocalFileName)
{
    const TSettingsPtr settings = ThreadSettings();
    if (settings->g_TransferMode == 1)
        return true;
    if (settings->g_TransferMode == 2)
        return false;
    // The first rule that matches decides; the extension list is asked last.
    const QString name = ExtractFileName(LocalFileName);
    const QString ext = ExtractFileExt(name).toLower();
    if (ext.isEmpty() && settings->g_NoExtASCII)
        return false;
    if (name.startsWith(QLatin1Char('.')) && settings->g_DotFileASCII)
        return false;
    return !settings->g_ASCIIExtensions.contains(ext, Qt::CaseInsensitive);
}

bool TextByNameRule(bool ABinary)
{
    return !ABinary && ThreadSettings()->g_TransferMode == 0;
}

bool HoldsBinaryContent(const QString &ALocalFile)
{
    constexpr qint64 Probe = 8192;
    QFile file(ALocalFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(Probe);
    // An empty file has nothing to search and gives false, like one that cannot be opened.
    return std::memchr(start.constData(), 0, size_t(start.size())) != nullptr;
}
