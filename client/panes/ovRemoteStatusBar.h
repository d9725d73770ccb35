#pragma once
// The status bar of a remote connection tab: the selection text, the connection state, the
// listing format, and the pictures of a secure connection and of the remote filter.
#include <QObject>
#include <QString>

class TRemoteExplorerPage;
class TfrmFTPTrakonMain;

/// The texts and pictures of the active tab's status bar.
void UpdateRemoteStatusBar(TfrmFTPTrakonMain &AForm);

/// The name of the window's action that opens the remote or local filter dialog; a double click
/// on a tab's status bar triggers it when the window has it.
inline const QString FilterActionName = QStringLiteral("aFilter");

/// Keeps a tab's status bar in shape: panel 0 takes the bar's width less the other panels, and a
/// double click focuses the file list and opens the filter dialog.
class TRemoteStatusBarEvents : public QObject
{
public:
    TRemoteStatusBarEvents(TfrmFTPTrakonMain &AForm, TRemoteExplorerPage &APage);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void FitFirstPanel();

    TfrmFTPTrakonMain &FForm;
    TRemoteExplorerPage &FPage;
};
