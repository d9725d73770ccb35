#pragma once
// Viewing and editing single files without a manual transfer. A remote file is downloaded into
// the Quick View folder, shown in the built-in viewer or editor or in an application, and, for
// the editing commands, uploaded back when it was changed. A local file opens in its application,
// the built-in editor or a program the user picks.
#include <QObject>
#include <QString>

class TfrmFTPTrakonMain;

enum class TQuickViewAction
{
    QuickView,          // "Quick view": never uploads
    EditRemote,         // "Edit": a program from the "Edit with" dialog
    EditRemoteInternal, // "Edit with internal editor"
    EditRemoteAssoc,    // "Edit with associated editor"
    EditRemoteWith,     // "Edit with...": as "Edit"
};

/// The action on the one selected row of the remote file list.
void aQuickViewExecute(TfrmFTPTrakonMain &AForm, TQuickViewAction AAction);
/// An editing program that ends within 2 s and leaves the file as it was may only have handed it
/// on. Tests set this time far from their programs' run times; 0 or less gives back the 2 s.
void SetEditorHandOffForTests(qint64 AMs);

enum class TLocalEditAction { Associated, Internal, With };

/// "Open": every selected row of the local list in its application.
void aOpenLocFileExecute(TfrmFTPTrakonMain &AForm);
/// The local edit actions, on exactly one selected row that is a file.
void aEditLocalExecute(TfrmFTPTrakonMain &AForm, TLocalEditAction AAction);

/// The program the user picks in the "Edit with" dialog; empty when cancelled.
QString EditWithProgram();

/// Prunes the Quick View folder to g_MaxQuickViewFolderSize MiB, oldest files first; a folder
/// that Quick View did not make keeps its files, and the log says why.
void ShrinkQuickViewFolder(TfrmFTPTrakonMain &AForm);

/// The window's Quick View and edit commands: their actions in the menus of both panes.
class TQuickViewCommands : public QObject
{
public:
    explicit TQuickViewCommands(TfrmFTPTrakonMain &AForm);

private:
    TfrmFTPTrakonMain &FForm;
};
