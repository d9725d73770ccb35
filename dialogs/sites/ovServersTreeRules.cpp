/*
 * Plain decisions for the site tree: free names, permitted drops and enabled actions. They read
 * the entries passed in and change nothing, so they can be asked repeatedly, as during each move
 * of a drag.
 */
#include "dialogs/sites/ovServersTreeRules.h"

#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"

namespace {

// ALevel is ARoot or one of the levels below it.
bool levelWithin(const TRemoteServers &ARoot, const TRemoteServers *ALevel)
{
    if (&ARoot == ALevel)
        return true;
    for (int i = 0; i < ARoot.Count(); ++i) {
        if (levelWithin(ARoot.Items(i)->Servers(), ALevel))
            return true;
    }
    return false;
}

} // namespace

QString UniqueNewEntryName(const QString &ABase, const QStringList &AChildren)
{
    QString name = ABase;
    // The first try is ABase itself: with "New Site" and "New Site (1)" taken, number reaches 2.
    for (int number = 1; AChildren.contains(name, Qt::CaseSensitive); ++number)
        name = QStringLiteral("%1 (%2)").arg(ABase).arg(number);
    return name;
}

QString UniqueCopyName(const QString &AProfileName, const TRemoteServers &ACollection)
{
    QStringList taken;
    for (int i = 0; i < ACollection.Count(); ++i)
        taken << ACollection.Items(i)->ProfileName;
    // Numbering starts at 2, the original counting as the first. A finite list leaves some number
    // free, so the loop ends.
    for (int number = 2;; ++number) {
        const QString name = QStringLiteral("%1 (%2)").arg(AProfileName).arg(number);
        if (!taken.contains(name, Qt::CaseInsensitive))
            return name;
    }
}

bool SiteDropAccepted(const TRemoteServerInfo *ADragged, const TRemoteServers *ATarget, bool ATargetCommon,
                      bool ACommonWritable)
{
    if (!ADragged || !ATarget || ATarget == ADragged->Collection())
        return false;
    if (ATargetCommon && !ACommonWritable)
        return false;
    // Servers is the level directly below the dragged entry. Dropping folder A into a folder
    // inside A finds the target there and is refused.
    return !levelWithin(ADragged->Servers(), ATarget);
}

TSiteTreeActions SiteTreeActions(const TSiteTreeSelection &ASelection)
{
    const TSiteTreeSelection &s = ASelection;
    TSiteTreeActions actions;
    actions.Delete = s.Count > 0 && !s.PersonalRoot;
    actions.Duplicate = s.Count == 1 && s.Entry && !s.Folder;
    actions.Log = actions.Duplicate && s.LogActive;
    actions.ClearToken = !s.Token.trimmed().isEmpty();
    return actions;
}

bool NewEntryEnabled(bool APersonalNode, bool ACommonWritable)
{
    return ACommonWritable || APersonalNode;
}
