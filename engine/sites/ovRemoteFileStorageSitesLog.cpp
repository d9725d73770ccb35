// The per-site log file.
#include "engine/options/ovDataFolders.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/AtomicFile.h"

#include <QDir>

namespace {

// Profile names come from sites files that other users may write (the common file): no name
// may lead out of the log folder.
QString logNameOf(const QString &profileName)
{
    QString name = profileName;
    name.remove(u'/');
    name.remove(u'\\');
    name.remove(u'\0');
    name.remove(QStringLiteral(".."));
    return name;
}

} // namespace

QString TRemoteServerInfo::LogFileName() const
{
    return GetServersLogFolder() + logNameOf(ProfileName) + QStringLiteral(".log");
}

void TRemoteServerInfo::SaveLogFile()
{
    if (!LogActive || IsFolder || CurrentLog.isEmpty())
        return;
    try {
        const QString folder = GetServersLogFolder();
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return;
        const QString fileName = LogFileName();
        QByteArray data;
        bool exists = false;
        if (!ReadWholeFile(fileName, data, exists))
            return;
        if (!data.isEmpty() && !data.endsWith('\n'))
            data += '\n';
        for (const QString &line : CurrentLog)
            data += line.toUtf8() + '\n';
        if (WriteFileAtomically(fileName, data, true))
            CurrentLog.clear();
    } catch (...) {
        // Logging never fails the site.
    }
}
