#pragma once
// The temporary file of a MODE Z transfer and the zlib stream work on it. The file has a
// unique name in the work folder, is readable by its owner only, and is removed when the
// object goes away, whatever happened to the transfer.
#include <QIODevice>
#include <QString>
#include <QTemporaryFile>

#include <functional>

class TFtpZlibFile
{
public:
    /// Answers false to cancel.
    using TProgress = std::function<bool(qint64 count)>;

    /// The name starts with the local file's name ("temp" when empty), lower-cased, with ".",
    /// ":" and "\" made "_".
    TFtpZlibFile(const QString &workDir, const QString &localFileName);

    bool Open(QString &error);
    QIODevice &File() { return FFile; }
    QString FileName() const { return FFile.fileName(); }
    qint64 Size() const { return FFile.size(); }

    /// Inflates the whole file (zlib format) into `out`; false with a message when the stream
    /// is damaged, cut short, cancelled, or `out` cannot be written.
    bool InflateTo(QIODevice &out, const TProgress &progress, QString &error);
    /// Deflates `in` from its position to its end into the file (level 1, zlib format) and
    /// rewinds the file.
    bool DeflateFrom(QIODevice &in, const TProgress &progress, QString &error);

private:
    QTemporaryFile FFile;
};
