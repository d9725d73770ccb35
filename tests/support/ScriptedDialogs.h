#pragma once
// The dialog seam answered by script: a test lists the questions it expects, in order, with their
// answers; any other question, or one left unasked, fails the test.
//
//   TScriptedDialogs dialogs;                       // installed until it goes
//   dialogs.Expect("MessageDlg", mrYes, "IDS_33"); // kind, answer, a text the question holds
//   ...
#include "dialogs/common/ovDialogs.h"
#include "dialogs/editor/ovEditorUploadHost.h"
#include "dialogs/synchro/ovMirrorOptionsModel.h"
#include "dialogs/synchro/ovSynchroRow.h"
#include "dialogs/fileops/ovFilterModel.h"
#include "dialogs/transfers/ovTransferListReviewQuestion.h"
#include "dialogs/fileops/ovRemObjPropsModel.h"
#include "dialogs/fileops/ovSetAttrByMask.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/globals/ovProgramEnd.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/tasks/ovTask.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/net/TlsCertificateInfo.h"

#include <QPrinter>
#include <QStringList>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

class TScriptedDialogs : public IDialogs
{
public:
    struct TAnswer
    {
        QString Kind;           // the routine's name: "MessageDlg", "ClosePrompt", ...
        TModalResult Result = mrCancel;
        QString Contains;       // a text the question must hold; empty: any
        QString Text;           // the text, file or folder name handed back
        bool Check = false;     // the check box handed back
        TFindOptions Find;      // the search handed back (FindText)
        TReplaceOptions Replace; // the replacement handed back (ReplaceText)
        TFindFileRequest FindFile; // the request handed back (FindFileDialog)
        bool Modified = false;  // the editor's results handed back (FileEditor)
        bool ModifiedAndSaved = false;
        std::function<void()> Then; // run before the answer goes back, as the dialog's own work
        int Number = 0;         // the number handed back (EncryptionSettings: the method)
        QString UserName;       // the user name handed back (ExecuteQuickPasswordDialog)
        int Choice = 0;         // a second number handed back (ExecuteTaskTransferRules: the name collision)
        TMirrorOptions Mirror;  // the options handed back (ExecuteMirrorOptions)
        TFilesFilter Filter;    // the filter handed back (ExecuteFilterDialog)
        TSetAttrByMaskChoice SetAttr; // the fields handed back (ExecuteSetAttrByMask)
    };

    TScriptedDialogs() { SetDialogs(this); }
    ~TScriptedDialogs() override
    {
        SetDialogs(nullptr);
        for (const TAnswer &answer : FScript)
            ADD_FAILURE() << "question never asked: " << answer.Kind.toStdString();
    }

    TAnswer &Expect(const QString &AKind, TModalResult AResult, const QString &AContains = QString())
    {
        TAnswer answer;
        answer.Kind = AKind;
        answer.Result = AResult;
        answer.Contains = AContains;
        FScript.push_back(answer);
        return FScript.back();
    }
    /// Every question asked, as "kind: text".
    QStringList Asked;
    /// The captions of the own buttons of the last task dialog (empty: standard buttons).
    QStringList TaskButtonsShown;
    /// The remote file the last built-in editor was opened for (its title names it).
    QString EditorRemoteFile;
    /// The certificate of the last certificate question.
    TlsCertificateInfo CertificateShown;
    /// The default button of the last message box.
    TModalResult DefaultShown = mrNone;
    /// The last review of a transfer list.
    TTransferListReviewQuestion ReviewShown;
    /// The rows the last synchronisation preview was shown with.
    TSynchroPreview SynchroPreviewShown;

    bool InputPassword(const QString &ACaption, const QString &APrompt, const QString &, QString &Password,
                       bool &HidePW, bool) override
    {
        const TAnswer answer = Next(QStringLiteral("InputPassword"), ACaption + u'\n' + APrompt);
        if (answer.Result == mrOk) {
            Password = answer.Text;
            HidePW = answer.Check;
        }
        return answer.Result == mrOk;
    }
    TModalResult MessageDlgWithCheck(const QString &AMsg, TMsgDlgType, TMsgDlgButtons, bool &ACheck, const QString &,
                                     int) override
    {
        const TAnswer answer = Next(QStringLiteral("MessageDlgWithCheck"), AMsg);
        ACheck = answer.Check;
        return answer.Result;
    }
    void ErrorTaskDialog(const QString &ATitle, const QString &AText) override
    {
        Next(QStringLiteral("ErrorTaskDialog"), ATitle + u'\n' + AText);
    }
    TModalResult MessageDlg(const QString &AMsg, TMsgDlgType, TMsgDlgButtons, int, TModalResult ADefault = mrNone) override
    {
        DefaultShown = ADefault;
        return Next(QStringLiteral("MessageDlg"), AMsg).Result;
    }
    /// The question holds the review's text (TTransferListReviewQuestion::Text); Yes starts the list.
    bool ReviewTransferList(const TTransferListReviewQuestion &AQuestion) override
    {
        ReviewShown = AQuestion;
        return Next(QStringLiteral("ReviewTransferList"), AQuestion.Text()).Result == mrYes;
    }
    TModalResult TaskDialog(const QString &ACaption, const QString &AInstruction, const QString &AText, TMsgDlgType,
                            TMsgDlgButtons, const QString &, bool &AVerified,
                            const TTaskDialogButtons &ACustomButtons = {}) override
    {
        TaskButtonsShown.clear();
        for (const TTaskDialogButton &button : ACustomButtons)
            TaskButtonsShown << button.Caption;
        const TAnswer answer = Next(QStringLiteral("TaskDialog"), ACaption + u'\n' + AInstruction + u'\n' + AText);
        AVerified = answer.Check;
        return answer.Result;
    }
    bool InputQuery(const QString &ACaption, const QString &APrompt, QString &AValue) override
    {
        const TAnswer answer = Next(QStringLiteral("InputQuery"), ACaption + u'\n' + APrompt);
        if (answer.Result == mrOk)
            AValue = answer.Text;
        return answer.Result == mrOk;
    }
    QString OpenFileName(const QString &ACaption, const QString &, const QString &) override
    {
        return Next(QStringLiteral("OpenFileName"), ACaption).Text;
    }
    QString SaveFileName(const QString &ACaption, const QString &, const QString &) override
    {
        return Next(QStringLiteral("SaveFileName"), ACaption).Text;
    }
    QString SelectFolder(const QString &ACaption, const QString &) override
    {
        return Next(QStringLiteral("SelectFolder"), ACaption).Text;
    }
    TClosePromptResult ClosePrompt(bool ATaskPlannerInstalled) override
    {
        const TAnswer answer = Next(QStringLiteral("ClosePrompt"),
                                    ATaskPlannerInstalled ? QStringLiteral("Task Planner") : QString());
        return TClosePromptResult{answer.Result, answer.Text, answer.Check};
    }

    bool FindText(TFindOptions &AOptions) override
    {
        const TAnswer answer = Next(QStringLiteral("FindText"), AOptions.Text);
        if (answer.Result == mrOk)
            AOptions = answer.Find;
        return answer.Result == mrOk;
    }
    QString ExecuteOpenURLDialog(const QString &AURL, bool &ADownload) override
    {
        const TAnswer answer = Next(QStringLiteral("ExecuteOpenURLDialog"), AURL);
        ADownload = answer.Check;
        return answer.Result == mrOk ? answer.Text : QString();
    }
    bool ExecuteOptionsDialog() override
    {
        return Next(QStringLiteral("ExecuteOptionsDialog"), QString()).Result == mrOk;
    }
    // The question names the dialog ("file", "folder", "move file", "move folder") and the object.
    TModalResult ConflictDialog(TConflictKind AKind, const TConflictQuestion &AQuestion) override
    {
        static const char *const kinds[] = {"file", "folder", "move file", "move folder"};
        return Next(QStringLiteral("ConflictDialog"), QLatin1String(kinds[int(AKind)]) + u' ' + AQuestion.FileName).Result;
    }
    int ExecuteQuickViewDialog(const QString &AMessage, const QString &AError, QString &AApplication) override
    {
        const TAnswer answer = Next(QStringLiteral("ExecuteQuickViewDialog"), AMessage + u'\n' + AError);
        AApplication = answer.Result == 3 ? answer.Text : QString();
        return answer.Result;
    }
    QString OpenProgramName(const QString &ACaption, const QString &) override
    {
        return Next(QStringLiteral("OpenProgramName"), ACaption).Text;
    }
    /// The question holds the file; Then may change the file as the editor would before Done.
    void EditingDoneBox(const QString &AFileName) override { Next(QStringLiteral("EditingDoneBox"), AFileName); }
    /// Not scripted: waits for the program's end, bounded, unless StopWaitingForPrograms says the
    /// user stops waiting at once.
    bool WaitForProgram(const QString &AProgram, TProgramEnd &AEnd) override
    {
        Asked << QStringLiteral("WaitForProgram: ") + AProgram;
        if (StopWaitingForPrograms)
            return AEnd.Ended();
        const bool ended = AEnd.WaitFor(60000);
        EXPECT_TRUE(ended) << "the program " << AProgram.toStdString() << " did not end within a minute";
        return ended;
    }
    bool StopWaitingForPrograms = false;
    /// The question reads "<caption>\nmethod <n>\npassword <text>", plus "\ndefaults" in the
    /// default-settings mode: the fields as preset.
    bool EncryptionSettings(TEncryptionSettingsChoice &AChoice) override
    {
        const TAnswer answer = Next(QStringLiteral("EncryptionSettings"),
                                    AChoice.Caption + QStringLiteral("\nmethod ") + QString::number(AChoice.Method)
                                        + QStringLiteral("\npassword ") + AChoice.Password
                                        + (AChoice.DefaultSettingsMode ? QStringLiteral("\ndefaults") : QString()));
        if (answer.Result != mrOk)
            return false;
        AChoice.Method = answer.Number;
        AChoice.Password = answer.Text;
        AChoice.SaveAsDefault = answer.Check;
        return true;
    }
    void ShowKeyPairGenerator() override { Next(QStringLiteral("ShowKeyPairGenerator"), QString()); }
    void ShowAbout() override { Next(QStringLiteral("ShowAbout"), QString()); }
    /// The answer's Text is the site path of the entry chosen.
    bool SiteManager(TSiteManagerMode AMode, TRemoteServerInfo *&AServerInfo) override
    {
        const TAnswer answer = Next(QStringLiteral("SiteManager"), QString::number(static_cast<int>(AMode)));
        if (answer.Result == mrOk)
            AServerInfo = TSiteStore::FindProfile(answer.Text);
        return answer.Result == mrOk;
    }
    bool ReplaceText(TReplaceOptions &AOptions) override
    {
        const TAnswer answer = Next(QStringLiteral("ReplaceText"), AOptions.Text);
        if (answer.Result == mrOk)
            AOptions = answer.Replace;
        return answer.Result == mrOk;
    }
    /// OK with a Text prints into that PDF file.
    bool PrintDialog(TPrintDialogKind AKind, QPrinter &APrinter,
                     const std::function<void(QPrinter *)> &APaint) override
    {
        const TAnswer answer = Next(QStringLiteral("PrintDialog"), QString::number(static_cast<int>(AKind)));
        if (answer.Result == mrOk && !answer.Text.isEmpty()) {
            APrinter.setOutputFormat(QPrinter::PdfFormat);
            APrinter.setOutputFileName(answer.Text);
            APaint(&APrinter);
        }
        return answer.Result == mrOk;
    }
    bool FindFileDialog(TFindFileRequest &ARequest) override
    {
        const TAnswer answer = Next(QStringLiteral("FindFileDialog"), ARequest.Mask);
        if (answer.Result == mrOk)
            ARequest = answer.FindFile;
        return answer.Result == mrOk;
    }
    bool FileEditor(const QString &AFileName, bool, bool, bool &AModifiedAndSaved, bool &AModified,
                    IEditorUploadHost *AHost) override
    {
        EditorRemoteFile = AHost ? AHost->RemoteFileName() : QString();
        const TAnswer answer = Next(QStringLiteral("FileEditor"), AFileName);
        AModifiedAndSaved = answer.ModifiedAndSaved;
        AModified = answer.Modified;
        return answer.Result == mrOk;
    }
    // The question holds the storage's host; Then may write the corrections into the storage.
    TModalResult ExecuteConnectErrorDialog(TCustomRemoteFileStorage &AStorage, TConnectErrorType AType) override
    {
        return Next(QStringLiteral("ExecuteConnectErrorDialog"),
                    (AType == cetLogin ? QStringLiteral("login ") : QStringLiteral("connect ")) + AStorage.HostName())
            .Result;
    }
    /// The question reads "<server>\n<user name>".
    bool ExecuteQuickPasswordDialog(const QString &AServer, QString &AUsername, QString &APassword) override
    {
        const TAnswer answer = Next(QStringLiteral("ExecuteQuickPasswordDialog"), AServer + u'\n' + AUsername);
        if (answer.Result == mrOk) {
            AUsername = answer.UserName;
            APassword = answer.Text;
        }
        return answer.Result == mrOk;
    }
    /// The question holds the server and, for a changed certificate, "changed"; the answer's
    /// Check is "always trust".
    bool ExecuteCertificateDialog(const QString &AServer, const TlsCertificateInfo &ACertificate, bool AChanged,
                                  bool &AAlwaysTrust) override
    {
        CertificateShown = ACertificate;
        const TAnswer answer = Next(QStringLiteral("ExecuteCertificateDialog"),
                                    AChanged ? AServer + QStringLiteral(" changed") : AServer);
        AAlwaysTrust = answer.Check;
        return answer.Result == mrOk;
    }
    /// The answer's Text holds the file names, one a line.
    QStringList OpenFileNames(const QString &ACaption, const QString &, const QString &) override
    {
        const QString files = Next(QStringLiteral("OpenFileNames"), ACaption).Text;
        return files.isEmpty() ? QStringList() : files.split(u'\n');
    }
    // The question holds the first task's local name; Then may edit the tasks as the dialog would.
    bool ExecuteTaskProperties(const QList<TOrvoFTPTask *> &ATasks) override
    {
        return Next(QStringLiteral("ExecuteTaskProperties"),
                    ATasks.isEmpty() || !ATasks.first() ? QString() : ATasks.first()->LocalName)
                   .Result
               == mrOk;
    }
    bool ExecuteTaskWizard(TOrvoFTPTask *ATask) override
    {
        return Next(QStringLiteral("ExecuteTaskWizard"), ATask ? ATask->RemoteURL : QString()).Result == mrOk;
    }
    /// The answer's Number is the new options.
    bool ExecuteTaskSynchroRules(quint8 &AOptions) override
    {
        const TAnswer answer = Next(QStringLiteral("ExecuteTaskSynchroRules"), QString::number(AOptions));
        if (answer.Result == mrOk)
            AOptions = static_cast<quint8>(answer.Number);
        return answer.Result == mrOk;
    }
    /// The question is "download" or "upload"; the answer gives Check (delete after), Choice
    /// (the name collision), Number (the encryption method) and Text (the password).
    bool ExecuteTaskTransferRules(bool AIsDownload, bool &ADeleteAfter, TNameCollision &ANameCollision,
                                  QString &APassword, TEncryptionMethod &AEncMethod) override
    {
        const TAnswer answer = Next(QStringLiteral("ExecuteTaskTransferRules"),
                                    AIsDownload ? QStringLiteral("download") : QStringLiteral("upload"));
        if (answer.Result != mrOk)
            return false;
        ADeleteAfter = answer.Check;
        ANameCollision = static_cast<TNameCollision>(answer.Choice);
        AEncMethod = static_cast<TEncryptionMethod>(answer.Number);
        APassword = answer.Text;
        return true;
    }
    // Then may change the commands or the actions as the dialog would.
    bool ExecuteCustomCommandsDialog(TCustomCommands &, const QList<QAction *> &) override
    {
        return Next(QStringLiteral("ExecuteCustomCommandsDialog"), QString()).Result == mrOk;
    }
    bool ExecuteCustomizeShortcuts(const QList<QAction *> &, const TCustomCommands &) override
    {
        return Next(QStringLiteral("ExecuteCustomizeShortcuts"), QString()).Result == mrOk;
    }
    /// The question holds the entry's name.
    bool AddNewSiteWizard(TRemoteServerInfo &AEntry) override
    {
        return Next(QStringLiteral("AddNewSiteWizard"), AEntry.ProfileName).Result == mrOk;
    }
    void ExecuteSiteStatistics(const TRemoteServerInfo &AEntry) override
    {
        Next(QStringLiteral("ExecuteSiteStatistics"), AEntry.ProfileName);
    }
    // The question holds the site's profile name.
    bool ExecuteAddFavorite(TOrvoFavorites &, const TRemoteServerInfo &ASite) override
    {
        return Next(QStringLiteral("ExecuteAddFavorite"), ASite.ProfileName).Result == mrOk;
    }
    void ManageFavorites(TOrvoFavorites &) override { Next(QStringLiteral("ManageFavorites"), QString()); }
    bool ExecuteConfigWizard() override { return Next(QStringLiteral("ExecuteConfigWizard"), QString()).Result == mrOk; }
    /// The answer's Number is the new options.
    bool ExecuteSynchroRules(quint8 &AOptions) override
    {
        const TAnswer answer = Next(QStringLiteral("ExecuteSynchroRules"), QString::number(AOptions));
        if (answer.Result == mrOk)
            AOptions = static_cast<quint8>(answer.Number);
        return answer.Result == mrOk;
    }
    /// The question is "uploads N, downloads M"; OK keeps the rows and hands back Check as the
    /// resume box.
    bool ExecuteSynchroPreview(TSynchroPreview &APreview) override
    {
        SynchroPreviewShown = APreview;
        const TAnswer answer = Next(QStringLiteral("ExecuteSynchroPreview"),
                                    QStringLiteral("uploads %1, downloads %2")
                                        .arg(APreview.Uploads.size())
                                        .arg(APreview.Downloads.size()));
        if (answer.Result == mrOk)
            APreview.Resume = answer.Check;
        return answer.Result == mrOk;
    }
    /// The question is "local" or "remote"; OK hands back Mirror for the other values.
    bool ExecuteMirrorOptions(TMirrorOptions &AOptions) override
    {
        const TAnswer answer = Next(QStringLiteral("ExecuteMirrorOptions"),
                                    AOptions.OnLocalSystem ? QStringLiteral("local") : QStringLiteral("remote"));
        if (answer.Result != mrOk)
            return false;
        const bool onLocalSystem = AOptions.OnLocalSystem;
        AOptions = answer.Mirror;
        AOptions.OnLocalSystem = onLocalSystem;
        return true;
    }
    // The question holds the caption and the kind ("|0").
    bool ExecuteFilterDialog(const QString &ACaption, TFilesFilter &AFilter, TFilterKind AKind) override
    {
        const TAnswer answer =
            Next(QStringLiteral("ExecuteFilterDialog"), ACaption + u'|' + QString::number(int(AKind)));
        if (answer.Result == mrOk)
            AFilter = answer.Filter;
        return answer.Result == mrOk;
    }
    // The question holds the folder path; the answer's Check is the result handed back.
    bool ExecuteRemoteObjectProperties(const TRemoteObjectsSelection &ASelection) override
    {
        return Next(QStringLiteral("ExecuteRemoteObjectProperties"), ASelection.FolderPath).Check;
    }
    // The question shows the preset fields: "mask|value|sub-folders|folders", the boxes as 0 or 1.
    bool ExecuteSetAttrByMask(TSetAttrByMaskChoice &AChoice) override
    {
        const TAnswer answer = Next(QStringLiteral("ExecuteSetAttrByMask"),
                                    QStringLiteral("%1|%2|%3|%4")
                                        .arg(AChoice.Mask, AChoice.Value)
                                        .arg(int(AChoice.SubFolders))
                                        .arg(int(AChoice.IncludeFolders)));
        if (answer.Result == mrOk)
            AChoice = answer.SetAttr;
        return answer.Result == mrOk;
    }
    // The question says "files" or "folder"; the answer's Text is the folder picked on mrOk.
    bool ExecuteMoveToFolder(IMoveToFolderSource &, bool AForFiles, QString &AToFolder) override
    {
        const TAnswer answer = Next(QStringLiteral("ExecuteMoveToFolder"),
                                    AForFiles ? QStringLiteral("files") : QStringLiteral("folder"));
        AToFolder = answer.Result == mrOk ? answer.Text : QString();
        return !AToFolder.isEmpty();
    }

private:
    // An unexpected question fails the test and is cancelled.
    TAnswer Next(const QString &AKind, const QString &AQuestion)
    {
        Asked << AKind + QStringLiteral(": ") + AQuestion;
        if (FScript.empty() || FScript.front().Kind != AKind
            || !AQuestion.contains(FScript.front().Contains)) {
            ADD_FAILURE() << "unexpected question " << AKind.toStdString() << ": " << AQuestion.toStdString();
            // The answer meant for another question goes with it.
            if (!FScript.empty())
                FScript.pop_front();
            TAnswer cancelled;
            cancelled.Kind = AKind;
            return cancelled;
        }
        const TAnswer answer = FScript.front();
        FScript.pop_front();
        if (answer.Then)
            answer.Then();
        return answer;
    }

    std::deque<TAnswer> FScript;
};
