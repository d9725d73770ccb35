#pragma once
// The search dialog: the mask to look for on the server, where to look and how. The masks typed
// before are offered again (at most 9, the newest first).
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/common/ovDialogs.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class TFormLangBinding;

/// The mask history: AMask on top (an entry equal without regard to case moves there), at most 9.
QStringList AddToMaskHistory(QStringList AHistory, const QString &AMask);

class TfrmFindFile : public TfrmDlgTemplate
{
public:
    explicit TfrmFindFile(QWidget *AParent = nullptr);
    /// Writes the mask history back.
    ~TfrmFindFile() override;

    /// Shows the dialog modally; True with the request after "Find".
    static bool Execute(TFindFileRequest &ARequest);

    /// "Find": the typed mask goes on top of the history and the dialog closes with OK.
    void FindClick();
    TFindFileRequest Request() const;

    QLabel *lbFindMask;
    QComboBox *cbFindMask;
    QRadioButton *rbFromCurrentDir;
    QRadioButton *rbCurrentDirOnly;
    QRadioButton *rbFromRootDir;
    QCheckBox *cbDirNamesOnly;
    QCheckBox *cbCaseSensitive;
    QCheckBox *cbStopOnFirstHit;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    std::unique_ptr<TFormLangBinding> FLang;
};
