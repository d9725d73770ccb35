// Unpacking a downloaded archive by its kind.
#include "engine/archive/ovArchiveManager.h"

#include "engine/archive/ovArchiveManagerSteps.h"
#include "engine/archive/ovArchiveManagerTarget.h"
#include "platform/archive/GzipFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

const QString strUnknownArchiveFormat = QStringLiteral("Unknown archive format!");

namespace {

// A gz file unpacks next to itself; a tar inside is then unpacked there too.
void unpackGzip(const QString &archive, const TUnpackQuestions &questions)
{
    if (!IsGzipName(archive)) {
        if (IsTarName(archive))
            ExtractTarArchive(archive, questions);
        return;
    }
    const QString folder = QFileInfo(archive).absolutePath();
    CheckGzipHeader(archive);
    const QString name = GunzippedName(archive);
    if (!IsTarName(name)) {
        GunzipInto(archive, folder, name, questions);
        return;
    }
    // The tar in between gets a name of its own, so that a file of the user's that bears the
    // tar's name is neither replaced nor deleted.
    QTemporaryFile tar(folder + QStringLiteral("/.orvo-XXXXXX.tar"));
    if (!tar.open())
        throw EArchiveError(QStringLiteral("Cannot create a file in \"%1\": %2").arg(folder, tar.errorString()));
    TGzipReader reader(archive);
    WriteBlocks(tar.handle(), [&reader](char *buffer, qint64 size) { return reader.Read(buffer, size); }, tar.fileName());
    tar.close();
    ExtractTarArchive(tar.fileName(), questions);
}

} // namespace

void UnpackArchive(const QString &archive, const QString &targetFolder, const TUnpackQuestions &questions)
{
    TAbArchiveType type;
    {
        QFile file(archive);
        if (!file.open(QIODevice::ReadOnly))
            throw EArchiveError(QStringLiteral("Cannot open \"%1\": %2").arg(archive, file.errorString()));
        type = DetectArchiveType(file, archive);
    }
    switch (type) {
    case atZip:
    case atSelfExtZip:
        ExtractArchive(archive, TArchiveReader::TFormat::Zip, targetFolder, questions);
        break;
    case atTar:
        ExtractTarArchive(archive, questions);
        break;
    case atGzip:
    case atGzippedTar:
        unpackGzip(archive, questions);
        break;
    case atCab:
        ExtractArchive(archive, TArchiveReader::TFormat::Cab, targetFolder, questions);
        break;
    default:
        // Spanned zips too: their other parts are not here.
        throw Exception(strUnknownArchiveFormat);
    }
}
