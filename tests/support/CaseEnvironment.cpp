/*
 * Takes a snapshot of the process environment when a suite starts and another when each case
 * starts, and puts each back at the matching end. The case snapshot already holds what the suite's
 * set-up changed, so those changes outlast the single case and go at the suite's end.
 */
#include "CaseEnvironment.h"

#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovDataFolders.h"

#include <QDir>
#include <QFile>

#include <ctime>

TCaseEnvironment::TCaseEnvironment(QList<QByteArray> AVariables) : FVariables(std::move(AVariables))
{
    FVariables << QByteArrayLiteral("HOME");
}

void TCaseEnvironment::OnTestSuiteStart(const ::testing::TestSuite &)
{
    FSuiteEnvironment = QProcessEnvironment::systemEnvironment();
}

void TCaseEnvironment::OnTestSuiteEnd(const ::testing::TestSuite &)
{
    Restore(FSuiteEnvironment);
}

void TCaseEnvironment::OnTestStart(const ::testing::TestInfo &)
{
    FCaseEnvironment = QProcessEnvironment::systemEnvironment();
    FCaseRoot = std::make_unique<QTemporaryDir>();
    for (const QByteArray &variable : FVariables) {
        // HOME, for example, gets the subfolder "home" of the case's temporary folder.
        const QString folder = FCaseRoot->filePath(QString::fromLatin1(variable).toLower());
        QDir().mkpath(folder);
        qputenv(variable.constData(), QFile::encodeName(folder));
    }
    // Only after the variables are set: folders remembered from before would still be the old
    // ones.
    ForgetDataFolders();
    ResetSettingsToDefaults();
}

void TCaseEnvironment::OnTestEnd(const ::testing::TestInfo &)
{
    // Before the folder is deleted, so that no variable is left pointing into it.
    Restore(FCaseEnvironment);
    FCaseRoot.reset();
}

void TCaseEnvironment::Restore(const QProcessEnvironment &ASaved)
{
    const QProcessEnvironment now = QProcessEnvironment::systemEnvironment();
    for (const QString &name : now.keys()) {
        if (!ASaved.contains(name))
            qunsetenv(name.toLocal8Bit().constData());
    }
    for (const QString &name : ASaved.keys()) {
        // An unset variable also reads as empty here, so one saved as empty and since unset is
        // found only by the second test.
        if (now.value(name) != ASaved.value(name) || !now.contains(name))
            qputenv(name.toLocal8Bit().constData(), ASaved.value(name).toLocal8Bit());
    }
    // The time zone and the data folders are looked up once and remembered.
    tzset();
    ForgetDataFolders();
}
