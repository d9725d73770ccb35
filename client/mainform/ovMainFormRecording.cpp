// The script recorder of the main window: starting and stopping the recording with its save
// dialog, and the commands that open and run saved scripts. The lines themselves are made by the
// writer (engine/script/ovRecordedScriptWriter.h).
#include "client/mainform/ovMainForm.h"

#include "client/mainform/ovActionStateRefresher.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovFileNameChoice.h"
#include "dialogs/editor/PreviewEditor.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "platform/core/AtomicFile.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>

namespace {

// odVBScript and sdVBScript.
QString ScriptDialogCaption()
{
    return MainText(QStringLiteral("IDS_SelectScriptFile"), QStringLiteral("Select script file name..."));
}
const QString ScriptFilter = QStringLiteral("VBScript Files (*.vbs)");

// The program that runs recorded scripts, beside the client.
const QString ScriptRunnerName = QStringLiteral("ovScriptRunner");

} // namespace

void TfrmFTPTrakonMain::SetRecordingStarted(bool AValue)
{
    if (AValue == FRecordingStarted)
        return;
    if (AValue) {
        // A new script every time: lines left by a close that ended the recording are not kept.
        FRecordingScript = RecordingStartLines();
    } else if (!FRecordingScript.isEmpty() && !SaveRecording()) {
        // Nothing is lost: the recording stays open, so that Stop can be tried again.
        return;
    }
    if (!AValue)
        FRecordingScript.clear();
    FRecordingStarted = AValue;
    FActionStates->Schedule();
}

bool TfrmFTPTrakonMain::SaveRecording()
{
    bool asked = false;
    const QString fileName =
        AskSaveFileName(ScriptDialogCaption(), QString(), ScriptFilter, QStringLiteral("vbs"), &asked);
    if (fileName.isEmpty())
        return true; // the recording is discarded
    if (!asked && QFileInfo::exists(fileName)) {
        const QString question = MainText(QStringLiteral("IDS_ScriptFileReplace"),
                                          QStringLiteral("The file %s already exists. Do you want to replace it?"));
        if (Dialogs().MessageDlg(FormatText(question, {fileName}), TMsgDlgType::mtWarning, mbYes | mbNo, 0) != mrYes)
            return false;
    }
    QString error;
    // A script can carry the password of a connection: only its owner may read it.
    if (!WriteFileAtomically(fileName,
                             RecordedScriptFile(FRecordingScript, QGuiApplication::applicationDisplayName(),
                                                QDateTime::currentDateTime()),
                             true, &error)) {
        Dialogs().MessageDlg(error, TMsgDlgType::mtError, mbOK, 0);
        return false;
    }
    return true;
}

void TfrmFTPTrakonMain::CreateRecordingCommands()
{
    QMenu *menu = findChild<QMenu *>(QStringLiteral("mnuTransfer"));
    menu->addSeparator();
    const auto command = [this, menu](const char *AName, const QString &ACaption, std::function<void()> ARun) {
        auto *action = new QAction(ACaption, this);
        action->setObjectName(QLatin1String(AName));
        connect(action, &QAction::triggered, this, [run = std::move(ARun)] { SwallowExceptions(run); });
        menu->addAction(action);
    };
    command("aStartRecord", QStringLiteral("Start recording"), [this] { SetRecordingStarted(true); });
    command("aStopRecord", QStringLiteral("Stop recording"), [this] { SetRecordingStarted(false); });
    command("aOpenScript", QStringLiteral("Open script"), [] {
        const QString fileName = Dialogs().OpenFileName(ScriptDialogCaption(), QString(), ScriptFilter);
        bool modified = false;
        if (!fileName.isEmpty())
            ShowFileEditor(fileName, false, false, modified);
    });
    command("aRunScript", QStringLiteral("Run script"), [this] { RunScript(); });
}

void TfrmFTPTrakonMain::RunScript()
{
    const QString runner = ProgramFolder + ScriptRunnerName;
    const QFileInfo info(runner);
    if (!info.isFile() || !info.isExecutable()) {
        const QString text = MainText(QStringLiteral("IDS_ScriptRunnerMissing"),
                                      QStringLiteral("Scripts cannot be run: the script runner %s is missing."));
        Dialogs().MessageDlg(FormatText(text, {runner}), TMsgDlgType::mtError, mbOK, 0);
        return;
    }
    const QString fileName = Dialogs().OpenFileName(ScriptDialogCaption(), QString(), ScriptFilter);
    if (!fileName.isEmpty())
        QProcess::startDetached(runner, {fileName}, ProgramFolder);
}
