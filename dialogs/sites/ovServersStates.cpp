/*
 * Turns a snapshot of the tree selection and the unsaved state into decisions: what the OK button
 * shows, whether Save is offered, and what closing does. The functions keep no state between
 * calls, so the caller has to pass a fresh selection after each change.
 */
#include "dialogs/sites/ovServersStates.h"

#include "engine/globals/ovServices.h"

TSiteManagerActions SiteManagerActions(TSiteManagerMode AMode, const TSiteManagerSelection &ASelection)
{
    const TSiteManagerSelection &s = ASelection;
    TSiteManagerActions actions;
    actions.OkVisible = AMode != TSiteManagerMode::smEdit;
    const bool oneEntry = s.Count == 1 && s.Entry;
    if (oneEntry && s.Folder) {
        // OK saves the folder and keeps the window open.
        actions.OkCaption = QStringLiteral("Save");
        actions.OkEnabled = s.ItemChanged;
    } else {
        // Indexed by the mode's value, so the order must follow TSiteManagerMode: smSelect is 2
        // and gives "Select".
        static const QString captions[] = {QStringLiteral("Connect"), QStringLiteral("OK"), QStringLiteral("Select")};
        actions.OkCaption = captions[static_cast<int>(AMode)];
        actions.OkEnabled = oneEntry;
    }
    actions.Save = s.Count == 1 && (s.InfoChanged || s.ItemChanged);
    return actions;
}

TSiteManagerClose SiteManagerClose(const TSiteManagerSelection &ASelection)
{
    if (ASelection.Count != 1 || !ASelection.Entry || !(ASelection.ItemChanged || ASelection.InfoChanged))
        return TSiteManagerClose::Close;
    return ASelection.Folder ? TSiteManagerClose::SaveAndStay : TSiteManagerClose::Ask;
}

QString SiteManagerText(const char *AId)
{
    return MainText(QStringLiteral("frmFTPServers.") + QLatin1String(AId), QString());
}
