#pragma once
// The box shown while the program waits for an editor or viewer to end: it closes by itself when
// the program ends, and the user can stop waiting (the program goes on), since an editor may
// never end where nobody sees it.
#include <QMessageBox>

class TProgramEnd;

class TProgramWaitBox : public QMessageBox
{
public:
    TProgramWaitBox(QWidget *AParent, const QString &AProgram);

    QPushButton *btnStopWaiting;

    /// Shows the box modally until AEnd reports the end or the user stops waiting; true when the
    /// program ended.
    static bool Execute(const QString &AProgram, TProgramEnd &AEnd);
};
