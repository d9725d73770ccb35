#pragma once
// The site manager's rules that need no window: the OK button by mode and selection, the Save
// and Cancel actions, and what closing the window does with unsaved edits.
#include <QString>

/// Why the site manager is open: to pick a site to connect to, to manage the sites, or to pick
/// a site for a task or a script.
enum class TSiteManagerMode : int { smConnect, smEdit, smSelect };

/// What is selected in the tree, and the unsaved state.
struct TSiteManagerSelection
{
    int Count = 0;          // selected nodes
    bool Entry = false;     // the one selected node is a folder or a site, not a root
    bool Folder = false;
    bool ItemChanged = false; // the editor holds edits not stored into the entry
    bool InfoChanged = false; // the lists were changed since the files were written
};

struct TSiteManagerActions
{
    bool OkVisible = false;
    bool OkEnabled = false;
    QString OkCaption;
    bool Save = false;   // and Cancel (of the update)
};

/// What closing the window does.
enum class TSiteManagerClose { Close, SaveAndStay, Ask };

/// A text of the site manager's own rows ("frmFTPServers.<id>") in the active language.
QString SiteManagerText(const char *AId);

TSiteManagerActions SiteManagerActions(TSiteManagerMode AMode, const TSiteManagerSelection &ASelection);
TSiteManagerClose SiteManagerClose(const TSiteManagerSelection &ASelection);
