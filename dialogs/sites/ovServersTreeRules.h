#pragma once
// The site manager's tree rules that need no window: the names of new and copied entries, where
// a dragged entry may be dropped, and the enabled states of the entry operations.
#include <QString>
#include <QStringList>

class TRemoteServerInfo;
class TRemoteServers;

/// ABase when no name of AChildren is exactly ABase (letter case counting), else ABase followed
/// by " (1)", " (2)" ... whichever comes first that is free.
QString UniqueNewEntryName(const QString &ABase, const QStringList &AChildren);
/// AProfileName followed by " (2)", " (3)" ... the first that no entry of ACollection has as its
/// ProfileName, ignoring case.
QString UniqueCopyName(const QString &AProfileName, const TRemoteServers &ACollection);

/// Whether ADragged may be dropped into ATarget: a level other than its own, never inside the
/// dragged folder itself (the tree would own itself), and never into the common tree while the
/// common folder cannot be written (the entry would reach neither file).
bool SiteDropAccepted(const TRemoteServerInfo *ADragged, const TRemoteServers *ATarget, bool ATargetCommon,
                      bool ACommonWritable);

/// What is selected, as the entry operations see it.
struct TSiteTreeSelection
{
    int Count = 0;              // selected nodes
    bool PersonalRoot = false;  // the focused node is "My FTP Servers"
    bool Entry = false;         // the one selected node is a folder or a site
    bool Folder = false;
    bool LogActive = false;
    QString Token;              // the token field
};

struct TSiteTreeActions
{
    bool Delete = false;
    bool Duplicate = false;
    bool Log = false;
    bool ClearToken = false;
};

TSiteTreeActions SiteTreeActions(const TSiteTreeSelection &ASelection);
/// New Site, New Directory and New Site Wizard... for the node selected: always while the
/// common folder is writable, else only inside the personal tree.
bool NewEntryEnabled(bool APersonalNode, bool ACommonWritable);
