#pragma once
// The properties of remote objects and their Unix permissions: "Properties" over the selected
// folder or rows, and "Set attributes with mask", one change-mode request per matching object of
// the selected folder and, when chosen, of its sub-folders. Links are passed over: a change of
// mode on a link would change its target.
#include <QString>

class QTreeWidgetItem;
class TfrmFTPTrakonMain;

/// "Properties": the properties dialog over the list's selected rows (the list focused) or the
/// tree's selected folder; after a change the pane is refreshed and the folder selected again.
void aPropertiesExecute(TfrmFTPTrakonMain &AForm);
/// The same over the list's selected rows (AOnList) or the tree's folder, whatever has the focus:
/// a hidden window has none.
void aPropertiesExecute(TfrmFTPTrakonMain &AForm, bool AOnList);
/// "Set attributes with mask": the mask dialog, the walk from the selected folder, and the line
/// "Attributes changed with file mask %s" on the simple log whatever the walk did.
void aPropertiesByMaskExecute(TfrmFTPTrakonMain &AForm);

/// The settings of one run of the walk.
struct TPermissionsByMask
{
    QString Mask;               // ";"-separated masks of the file names; empty: no file
    bool SubFolders = false;    // the sub-folders' files too
    bool IncludeFolders = false; // with SubFolders: the sub-folders themselves too
    QString Value;              // one to three octal digits; anything else sends nothing
};

/// The walk from AStart inside a batch: the subtree is listed first (a cancel then stops the
/// whole run), then the matching files get AValue; AStart itself never does. The pane is
/// refreshed when a request was sent.
void ApplyPermissionsByMask(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *AStart, const TPermissionsByMask &ARun);
