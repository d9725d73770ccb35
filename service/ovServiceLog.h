#pragma once
// The service's log "taskplanner.log": one UTF-8 line per message, the message, " - " and the
// date and time (the locale's short date and long time), flushed per line. Nothing here ever
// fails towards the caller: a log that cannot be opened or written simply loses its lines.
#include "platform/core/DateTime.h"

#include <QFile>
#include <QString>

class TServiceLog
{
public:
    /// Opens the log when ASaveLog is on: a log larger than AMaxLogSize bytes is moved to
    /// "taskplanner.bak" beside it (replacing an older one) and a new log begins; any other is
    /// appended to. With ASaveLog off the file is not touched.
    void Open(const QString &AFileName, bool ASaveLog, qint64 AMaxLogSize);
    /// One line, when the log is open and SaveLog was on.
    void Write(const QString &AMessage, TDateTime ANow);
    /// The end line, an empty line, and the file closed.
    void Close(const QString &AEndMessage, TDateTime ANow);
    bool IsOpen() const { return FFile.isOpen(); }
    QString FileName() const { return FFile.fileName(); }

    /// The line as it is written, without its line end.
    static QString Line(const QString &AMessage, TDateTime ANow);
    /// The date and time as a line shows them.
    static QString DateTimeText(TDateTime ANow);

private:
    void Put(const QByteArray &ABytes);

    QFile FFile;
};
