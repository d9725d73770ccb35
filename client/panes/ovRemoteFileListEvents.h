#pragma once
// The main window's part in the remote pane's folder trees and file lists: entering a tree or a
// list, the list's selection, header clicks, the pop-up menus, "Select all", the status bar
// and the remote part of the action states. Every connection tab is wired when it is made.
#include <QObject>

class QMenu;
class QPoint;
struct TActionStateSnapshot;
class TRemoteExplorerPage;
class TfrmFTPTrakonMain;

class TRemoteFileListEvents : public QObject
{
public:
    /// Wires the template page and every later tab; the form's action states and file-list
    /// commands must exist.
    explicit TRemoteFileListEvents(TfrmFTPTrakonMain &AForm);

    QMenu *FilesPopup() const { return FFilesPopup; }
    QMenu *TreePopup() const { return FTreePopup; }

    /// Entering the tree (AList false) or the list of the active tab.
    void Entered(bool AList);
    /// After the list's selection changed: the download commands that depend on it, the bar.
    void SelectionChanged();
    /// "Select all": the rows of the remote or local file list, or of the focused transfer view.
    void SelectAll();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void WirePage(TRemoteExplorerPage *APage);
    static void FillActionStates(TfrmFTPTrakonMain &AForm, TActionStateSnapshot &ASnapshot);
    void FilesPopupRequested(TRemoteExplorerPage *APage, const QPoint &APosition);
    void TreePopupRequested(TRemoteExplorerPage *APage, const QPoint &APosition);

    TfrmFTPTrakonMain &FForm;
    QMenu *FFilesPopup;
    QMenu *FTreePopup;
};
