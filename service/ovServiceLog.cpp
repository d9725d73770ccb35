/*
 * Keeps an append-only text log that takes lines between Open and Close. The size limit is checked
 * once, in Open, so a log may grow past it while the service runs. Write and Close do nothing on a
 * file that is not open, so callers need not ask first.
 */
#include "service/ovServiceLog.h"

#include <QFileInfo>
#include <QLocale>

#include <cstdio>

void TServiceLog::Open(const QString &AFileName, bool ASaveLog, qint64 AMaxLogSize)
{
    // An open QFile must not be given another name. A second Open therefore ends the earlier log
    // first, without an end line.
    FFile.close();
    FFile.setFileName(AFileName);
    if (!ASaveLog)
        return;
    const QFileInfo info(AFileName);
    // The limit itself still fits: with a limit of 1000, a log of 1000 bytes is appended to and
    // one of 1001 is moved away.
    if (info.exists() && info.size() > AMaxLogSize) {
        const QString backup = info.path() + QStringLiteral("/taskplanner.bak");
        // rename() replaces an older backup in one step.
        std::rename(QFile::encodeName(AFileName).constData(), QFile::encodeName(backup).constData());
    }
    // The rights are narrowed after each successful open, so a log that already existed with wider
    // rights is covered too.
    if (FFile.open(QIODevice::WriteOnly | QIODevice::Append))
        FFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString TServiceLog::DateTimeText(TDateTime ANow)
{
    const QLocale locale = QLocale::system();
    const QDateTime moment = DateTimeToQDateTime(ANow);
    return locale.toString(moment.date(), QLocale::ShortFormat) + u' ' + locale.toString(moment.time(), QLocale::LongFormat);
}

QString TServiceLog::Line(const QString &AMessage, TDateTime ANow)
{
    return AMessage + QStringLiteral(" - ") + DateTimeText(ANow);
}

void TServiceLog::Write(const QString &AMessage, TDateTime ANow)
{
    if (FFile.isOpen())
        Put((Line(AMessage, ANow) + u'\n').toUtf8());
}

void TServiceLog::Close(const QString &AEndMessage, TDateTime ANow)
{
    if (!FFile.isOpen())
        return;
    Write(AEndMessage, ANow);
    // The empty line separates this run from the next one appended to the same file.
    Put("\n");
    FFile.close();
}

void TServiceLog::Put(const QByteArray &ABytes)
{
    if (FFile.write(ABytes) == ABytes.size())
        FFile.flush();
}
