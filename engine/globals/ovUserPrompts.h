#pragma once
// The questions a storage asks the user before it connects: the password prompt and the
// save-password question. The client installs widgets for them (orvo_engine_ui); where none is
// installed (the service, tests without widgets) nobody can be asked, and worker threads never
// reach them.
#include <QList>
#include <QString>

/// The answer of a question dialog.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

enum class TMsgDlgType : quint8 { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

/// The buttons of a question dialog, as bits.
using TMsgDlgButtons = quint16;
constexpr TMsgDlgButtons mbYes = 0x01;
constexpr TMsgDlgButtons mbNo = 0x02;
constexpr TMsgDlgButtons mbOK = 0x04;
constexpr TMsgDlgButtons mbCancel = 0x08;

/// A button of a task dialog with a caption of its own and the answer it gives. A dialog given
/// such buttons shows them in place of its standard ones; the standard ones stay the answers of
/// whoever cannot show captions (nobody to ask).
struct TTaskDialogButton
{
    QString Caption;
    TModalResult Result = mrNone;
};
using TTaskDialogButtons = QList<TTaskDialogButton>;

class IUserPrompts
{
public:
    virtual ~IUserPrompts() = default;
    /// Asks for a password; True when the user confirmed. Password comes back only on OK;
    /// HidePW comes back on OK, and on Cancel too when AHidePWOnCancel is set.
    virtual bool InputPassword(const QString &ACaption, const QString &APrompt, const QString &ACheckString,
                               QString &Password, bool &HidePW, bool AHidePWOnCancel) = 0;
    /// A question with a check box whose state comes back in ACheck.
    virtual TModalResult MessageDlgWithCheck(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons,
                                             bool &ACheck, const QString &ACheckText, int AHelpCtx) = 0;
    /// An error with a Close button.
    virtual void ErrorTaskDialog(const QString &ATitle, const QString &AText) = 0;
};

/// The installed prompts; null where nobody can be asked, and on any thread but the one that
/// installed them (a refusal that is logged): a worker's caller takes its unattended path.
IUserPrompts *UserPrompts();
/// Installed by the client on the window's thread while its main window lives (not owned); null
/// removes them.
void SetUserPrompts(IUserPrompts *APrompts);
