/*
 * Works out the enabled and visible states of the window's commands by running one ordered table
 * of rules over a snapshot. RefreshActionStates makes a fresh TRuleContext, takes the rules from
 * Rules() from top to bottom and stores each result, so the rules further down can build on it.
 * The snapshot is read through the context and stays unchanged; the context's FEnabled is the one
 * thing the rules share. The order of the table is therefore part of its meaning: a rule has to
 * stand below every rule whose state it reads. Names that do not exist in the window are dropped
 * at the very end, after all rules have run.
 */
#include "engine/window/ovActionStates.h"

#include <QStringList>

#include <algorithm>

namespace {

/// The states set so far in one evaluation; a state not set yet comes from the snapshot.
class TRuleContext
{
public:
    // Keeps a reference to the snapshot, not a copy, so the snapshot must outlive the context.
    // RefreshActionStates meets this by making the context a local of the call that received the
    // snapshot.
    explicit TRuleContext(const TActionStateSnapshot &ASnapshot) : S(ASnapshot) {}

    // Looks a state up in two stages: first what the rules have stored so far, then the two states
    // that the snapshot supplies under an action name.
    bool Enabled(const QString &AName) const
    {
        // A stored false is a valid answer too, which is why the lookup tests for the entry and
        // not for its value.
        if (const auto it = FEnabled.constFind(AName); it != FEnabled.constEnd())
            return *it;
        // No rule in the table sets aConnect or aCancel, so both come from the snapshot for the
        // whole evaluation.
        if (AName == u"aConnect")
            return S.ConnectEnabled;
        if (AName == u"aCancel")
            return S.CancelEnabled;
        // A name whose rule stands further down, or a misspelt one, ends here and reads as
        // disabled without any message. Check this first when a new rule stays false.
        return false;
    }
    // Reads the result of rule 2, so it is meaningful from rule 2a on. Because rule 2 also asks
    // for ActionsDisabled to be false, a held action lock makes the later rules see no connection,
    // even while RemoteConnected is true.
    bool Connected() const { return Enabled(QStringLiteral("aDisconnect")); }

    const TActionStateSnapshot &S;
    // Holds enabled states alone. Visibility results are kept elsewhere, so no rule can read
    // whether a menu item shows.
    QHash<QString, bool> FEnabled;
};

// Chooses the map a rule's result goes to; a name can have an entry in both maps without one
// replacing the other.
enum class TRuleKind { Enabled, Visible };

// One condition for a group of names: When is worked out once and its value is given to all of
// Names.
struct TRule
{
    TRuleKind Kind;
    QStringList Names;
    // Gets everything through the context, so a condition needs no access to the window and gives
    // the same answer for the same input.
    std::function<bool(const TRuleContext &)> When;
};

// Looks at the selection alone, not at which half of the pane is in use; a rule that needs the
// list half tests LocalPart itself.
bool LocalListSelected(const TRuleContext &c)
{
    return !c.S.LocalSelection.isEmpty();
}

bool FirstLocalIsFile(const TRuleContext &c)
{
    // The test for an empty selection must stay in front, since first() may not be called on an
    // empty list. With several entries selected the first one decides: a file followed by a folder
    // gives true.
    return LocalListSelected(c) && c.S.LocalSelection.first().IsFile;
}

// True for a single folder as well as for a single file; rules that need a file add
// FirstLocalIsFile.
bool OneLocal(const TRuleContext &c)
{
    return c.S.LocalSelection.size() == 1;
}

bool OneRemote(const TRuleContext &c)
{
    return c.S.RemoteSelection.size() == 1;
}

bool LocalFolderKnown(const TRuleContext &c)
{
    return !c.S.SelectedLocalFolder.isEmpty();
}

// True when at least one selected task passes AStatus, so a mixed selection is enough. An empty
// selection gives false, because any_of finds nothing.
bool TaskPlannerTasks(const TRuleContext &c, const std::function<bool(TTaskStatus)> &AStatus)
{
    return c.S.TaskPlannerConnected && std::any_of(c.S.SelectedTasks.begin(), c.S.SelectedTasks.end(), AStatus);
}

// Turns the literals of a rule into the strings used as keys. The names are matched exactly,
// including case, against those in AExisting and in Enabled().
QStringList Names(std::initializer_list<const char *> ANames)
{
    QStringList result;
    for (const char *name : ANames)
        result << QLatin1String(name);
    return result;
}

// The rules in the order they are evaluated; a rule naming another action reads the state set
// for it above.
const QList<TRule> &Rules()
{
    using K = TRuleKind;
    using C = const TRuleContext &;
    // Makes a condition that repeats the state of another action. The lambda keeps a
    // QLatin1String, which points at the characters without copying them, so AName must be a
    // string literal or live as long as the table.
    const auto on = [](const char *AName) { return [name = QLatin1String(AName)](C c) { return c.Enabled(name); }; };
    // Built on the first call and shared by all later ones. That works because the conditions
    // capture no window state; a lambda capturing a particular window or snapshot would keep it
    // for every later evaluation.
    static const QList<TRule> rules = {
        /* 1 */ {K::Enabled, Names({"aConnectNew"}), on("aConnect")},
        /* 2 */ {K::Enabled, Names({"aDisconnect"}), [](C c) { return c.S.RemoteConnected && !c.S.ActionsDisabled; }},
        // Only a connection can be duplicated.
        /* 2a */ {K::Enabled, Names({"aDuplicate"}), [](C c) { return c.Enabled("aConnect") && c.Connected(); }},
        /* 3 */ {K::Visible, Names({"miConnect"}), [](C c) { return !c.Enabled("aCancel") && !c.Connected(); }},
        /* 4 */ {K::Visible, Names({"miConnectNew", "miDisconnect"}),
                 [](C c) { return !c.Enabled("aCancel") && c.Connected(); }},
        /* 5 */ {K::Visible, Names({"miDuplicate"}),
                 [](C c) { return !c.Enabled("aCancel") && c.Connected() && c.S.UseMultiConnections; }},
        /* 6 */ {K::Visible, Names({"miCancel"}), on("aCancel")},
        /* 7 */ {K::Enabled, Names({"aAddToFavor", "actRemoteExplorerDeleteByMask", "aGoToFolder", "aCustomCommand",
                                    "actRemoteExplorerRefresh", "aReadFullContent", "aFindFile", "aPropertiesByMask"}),
                 [](C c) { return c.Connected(); }},
        /* 8 */ {K::Enabled, Names({"actLocalExplorerUp"}), [](C c) { return c.S.LocalTreeSelectedHasParent; }},
        /* 9 */ {K::Enabled, Names({"actRemoteExplorerUp"}), [](C c) { return c.S.RemoteTreeSelectedHasParent; }},
        /* 10 */ {K::Enabled, Names({"aRelogin"}),
                  [](C c) {
                      // Protocol counts here only together with a connection; the other protocols
                      // leave aRelogin disabled even when ReloginVisible is true.
                      const auto p = c.S.Protocol;
                      return c.S.ReloginVisible && c.Connected()
                             && (p == TRemoteConnectionProtocol::rcpFTP || p == TRemoteConnectionProtocol::rcpFTPS
                                 || p == TRemoteConnectionProtocol::rcpFTPES);
                  }},
        /* 11 */ {K::Enabled, Names({"actRemoteExplorerUpload", "miUploadfile"}),
                  [](C c) { return c.Connected() && c.S.LocalPart == TPanePart::List && LocalListSelected(c); }},
        /* 12 */ {K::Enabled, Names({"actRemoteExplorerUploadAs"}),
                  [](C c) { return c.Enabled("actRemoteExplorerUpload") && OneLocal(c) && FirstLocalIsFile(c); }},
        /* 13 */ {K::Enabled, Names({"actRemoteExplorerUploadEncrypted"}),
                  [](C c) { return c.Enabled("actRemoteExplorerUpload") && FirstLocalIsFile(c); }},
        /* 14 */ {K::Enabled, Names({"actRemoteExplorerUploadCompressed", "actRemoteExplorerUploadOptimized",
                                     "actRemoteExplorerMoveToRemote"}),
                  on("actRemoteExplorerUpload")},
        /* 15 */ {K::Enabled, Names({"actRemoteExplorerUploadByMask"}), on("actRemoteExplorerUploadEncrypted")},
        /* 16 */ {K::Enabled, Names({"actRemoteExplorerUploadFolder", "miUploaddirectory",
                                     "actRemoteExplorerUploadFolderByMask", "actRemoteExplorerUploadFolderCompressed",
                                     "actRemoteExplorerUploadFolderOptimized", "aMirrorOnRemote"}),
                  [](C c) { return c.Connected() && c.S.LocalPart == TPanePart::Tree && LocalFolderKnown(c); }},
        /* 17 */ {K::Enabled, Names({"aUploadSchedule"}),
                  [](C c) {
                      // The two halves exclude each other: rule 11 needs LocalPart to be List,
                      // while rule 16 needs Tree.
                      return (c.S.TaskPlannerConnected && c.Enabled("actRemoteExplorerUpload") && LocalListSelected(c))
                             || c.Enabled("actRemoteExplorerUploadFolder");
                  }},
        /* 18 */ {K::Enabled, Names({"actRemoteExplorerDownload", "actRemoteExplorerDownloadTo"}),
                  [](C c) {
                      // The emptiness test protects the call of first() further along, and also
                      // the one in rule 20, which relies on this rule being true. The first entry
                      // alone is checked for being a device file.
                      return c.Connected() && c.S.RemotePart == TPanePart::List && !c.S.RemoteSelection.isEmpty()
                             && LocalFolderKnown(c) && !c.S.RemoteSelection.first().IsDeviceFile;
                  }},
        /* 19 */ {K::Enabled, Names({"actRemoteExplorerDownloadAs"}),
                  [](C c) {
                      const auto &entries = c.S.RemoteSelection;
                      // Unlike the download rule, this looks at every selected entry: one folder
                      // or device file among ten files disables the action. none_of is true for an
                      // empty list, hence the separate test in front.
                      return !entries.isEmpty() && std::none_of(entries.begin(), entries.end(), [](const auto &e) {
                          return e.IsDeviceFile || e.IsFolder;
                      });
                  }},
        /* 20 */ {K::Enabled, Names({"actRemoteExplorerMoveToLocal"}),
                  [](C c) { return c.Enabled("actRemoteExplorerDownload") && !c.S.RemoteSelection.first().IsFolder; }},
        /* 21 */ {K::Enabled, Names({"aMoveRemoteToFolder", "miDownloadfile", "actRemoteExplorerDeleteFile"}),
                  on("actRemoteExplorerDownload")},
        /* 22 */ {K::Enabled, Names({"aDirContent"}), [](C c) { return c.Connected() && c.S.RemoteTreeSelected; }},
        /* 23 */ {K::Enabled, Names({"aSynchronize", "aMirrorOnLocal"}),
                  [](C c) {
                      // The root folder passes here, so it can be synchronised and mirrored; rule
                      // 23a starts from this result and takes the root out for plain folder
                      // downloads.
                      return c.Connected() && c.S.RemoteTreeSelected && c.S.RemotePart == TPanePart::Tree
                             && LocalFolderKnown(c);
                  }},
        // A folder is downloaded into a folder of its name: the root, which has none, is not.
        /* 23a */ {K::Enabled, Names({"actRemoteExplorerDownloadFolder", "miDownloaddirectory",
                                      "actRemoteExplorerDownloadFolderTo", "actRemoteExplorerDownloadFolderByMask"}),
                   [](C c) { return c.Enabled("aSynchronize") && c.S.RemoteTreeSelectedHasParent; }},
        /* 24 */ {K::Enabled, Names({"actRemoteExplorerDownloadSchedule"}),
                  [](C c) {
                      // As with uploads, the two halves cannot hold together: the folder download
                      // needs RemotePart to be Tree and the file download needs List.
                      return (c.S.TaskPlannerConnected && c.Enabled("actRemoteExplorerDownloadFolder"))
                             || (c.Enabled("actRemoteExplorerDownload") && !c.S.RemoteSelection.isEmpty());
                  }},
        /* 25 */ {K::Enabled, Names({"actRemoteExplorerUploadFromClipboard"}),
                  [](C c) { return c.Connected() && c.S.ClipboardHasFiles; }},
        /* 26 */ {K::Enabled, Names({"actRemoteExplorerDeleteFolder", "aMoveFldr"}),
                  [](C c) { return c.Connected() && c.S.RemoteTreeSelectedHasParent; }},
        /* 27 */ {K::Enabled, Names({"actRemoteExplorerRenameFolder"}),
                  [](C c) { return c.Enabled("actRemoteExplorerDeleteFolder") && c.S.RemoteTreeSelectedCount == 1; }},
        /* 28 */ {K::Enabled, Names({"aSetDirDefault"}),
                  [](C c) { return c.Connected() && c.S.RemoteTreeSelectedCount == 1 && c.S.HasSiteProfile; }},
        /* 29 */ {K::Enabled, Names({"actRemoteExplorerRenameFile"}), [](C c) { return c.Connected() && OneRemote(c); }},
        /* 30 */ {K::Enabled, Names({"aCopyURL"}), [](C c) { return OneRemote(c); }},
        /* 31 */ {K::Enabled, Names({"aQuickView", "aEditRemote", "aEditRemoteInternal", "aEditRemoteAssoc",
                                     "aEditRemoteWith", "miEdit"}),
                  [](C c) { return c.Connected() && OneRemote(c) && !c.S.RemoteSelection.first().IsFolder; }},
        /* 32 */ {K::Enabled, Names({"aProperties"}),
                  [](C c) {
                      // The focused control decides which selection is meant. In the tree a folder
                      // without a parent, the root, does not qualify, and with the focus anywhere
                      // else the action is disabled.
                      return (c.S.ActiveControl == TActiveControl::RemoteList && !c.S.RemoteSelection.isEmpty())
                             || (c.S.ActiveControl == TActiveControl::RemoteTree && c.S.RemoteTreeSelectedHasParent);
                  }},
        /* 33 */ {K::Enabled, Names({"actLocalExplorerRenameFile"}), [](C c) { return OneLocal(c); }},
        /* 34 */ {K::Enabled, Names({"actLocalExplorerDeleteFile", "aOpenLocFile"}),
                  [](C c) { return LocalListSelected(c); }},
        /* 35 */ {K::Enabled, Names({"aEditLocFileAssociated", "aEditInternalLoc", "aEditLocalWith", "Edit1"}),
                  [](C c) { return c.Enabled("actLocalExplorerRenameFile") && FirstLocalIsFile(c); }},
        /* 36 */ {K::Enabled, Names({"aLocProperties"}),
                  [](C c) {
                      // Each local control brings its own idea of a selection, and an edit in
                      // progress disables both cases. Rule 38 copies the outcome, so a change here
                      // also reaches renaming, deleting and copying on the local side.
                      if (c.S.ActiveControl == TActiveControl::LocalList)
                          return LocalListSelected(c) && !c.S.LocalEditing;
                      if (c.S.ActiveControl == TActiveControl::LocalTree)
                          return c.S.LocalTreeSelected && !c.S.LocalEditing;
                      // Reached when the focus is outside the local pane, even if entries are
                      // still selected there.
                      return false;
                  }},
        /* 37 */ {K::Enabled, Names({"actRemoteExplorerNewFolder"}),
                  [](C c) {
                      // With the focus in the local pane no connection is needed; in any other
                      // place the action depends on the connection.
                      return c.Connected() || c.S.ActiveControl == TActiveControl::LocalList
                             || c.S.ActiveControl == TActiveControl::LocalTree;
                  }},
        /* 38 */ {K::Enabled, Names({"actLocalExplorerRenameFolder", "actLocalExplorerDeleteFolder", "aCopyLocalFile"}),
                  on("aLocProperties")},
        /* 39 */ {K::Enabled, Names({"aSelectAll", "aCancelAllTransfers"}),
                  [](C c) { return c.S.TransferEntries > 0 && c.S.ActiveControl == TActiveControl::TransferView; }},
        /* 40 */ {K::Enabled, Names({"aQueueDelete", "aQueueActivate"}),
                  [](C c) { return c.S.TransferPage == 1 && c.S.QueueSelected > 0; }},
        /* 41 */ {K::Enabled, Names({"aQueueAddToTaskPlanner"}),
                  [](C c) { return c.S.TaskPlannerConnected && c.S.QueueSelected > 0; }},
        /* 42 */ {K::Enabled, Names({"aQueueSelectAll", "aQueueClear", "miQueue"}),
                  [](C c) { return c.S.TransferPage == 1 && c.S.QueueEntries > 0; }},
        /* 43 */ {K::Enabled, Names({"miTransferList"}), [](C c) { return c.Connected() || c.S.TransferEntries > 0; }},
        /* 44 */ {K::Enabled, Names({"miSynchronization"}), [](C c) { return c.Connected(); }},
        /* 45 */ {K::Enabled, Names({"aStartRecord", "aRunScript"}), [](C c) { return !c.S.Recording; }},
        /* 46 */ {K::Enabled, Names({"aStopRecord"}), [](C c) { return c.S.Recording; }},
        /* 47 */ {K::Enabled, Names({"aDecryptLocal"}), [](C c) { return AllAreEncryptedFiles(c.S.LocalSelection); }},
        /* 48 */ {K::Enabled, Names({"aEncryptLocal"}),
                  [](C c) { return !c.Enabled("aDecryptLocal") && FirstLocalIsFile(c); }},
        /* 49 */ {K::Enabled, Names({"miCustom"}), on("aCustomCommand")},
        /* 50 */ {K::Enabled, Names({"aNewTask"}), [](C c) { return c.S.TaskPlannerConnected; }},
        /* 51 */ {K::Enabled, Names({"aTaskProperties", "aRunTask", "aDeleteTask", "aDuplicateTask"}),
                  [](C c) { return c.S.TaskPlannerConnected && !c.S.SelectedTasks.isEmpty(); }},
        /* 52 */ {K::Enabled, Names({"aPauseTaskPlanner"}),
                  [](C c) { return c.S.TaskPlannerConnected && !c.S.TaskPlannerPaused; }},
        /* 53 */ {K::Enabled, Names({"aContinueTaskPlanner"}),
                  [](C c) { return c.S.TaskPlannerConnected && c.S.TaskPlannerPaused; }},
        /* 54 */ {K::Enabled, Names({"aStopTask"}),
                  [](C c) { return TaskPlannerTasks(c, [](TTaskStatus s) { return s == TTaskStatus::tsActive; }); }},
        /* 55 */ {K::Enabled, Names({"aDisableTask"}),
                  [](C c) {
                      // One suitable task is enough: a selection of a completed and an active task
                      // enables aDisableTask, while two completed ones do not.
                      return TaskPlannerTasks(c, [](TTaskStatus s) {
                          return s != TTaskStatus::tsCompleted && s != TTaskStatus::tsDisabled;
                      });
                  }},
        /* 56 */ {K::Enabled, Names({"actRemoteExplorerResetLayoutToDefault", "actRemoteExplorerSaveLayoutAsDefault"}),
                  [](C c) { return c.S.UseMultiConnections && c.S.RemotePageCount > 1; }},
    };
    // The table is a static object, so the reference stays valid after the return.
    return rules;
}

} // namespace

bool AllAreEncryptedFiles(const QList<TLocalEntryState> &AEntries)
{
    // all_of is true for an empty list, so without the first test rule 47 would offer decryption
    // with nothing selected. Only names are compared: "a.PGP" counts, "a.enc.txt" does not, and a
    // list of "a.enc" and "b.txt" gives false.
    return !AEntries.isEmpty() && std::all_of(AEntries.begin(), AEntries.end(), [](const TLocalEntryState &e) {
        return e.Name.endsWith(QLatin1String(".enc"), Qt::CaseInsensitive)
               || e.Name.endsWith(QLatin1String(".pgp"), Qt::CaseInsensitive);
    });
}

// Takes the rules from top to bottom, then copies the results for names in AExisting. For example,
// with RemoteConnected true, CancelEnabled false and no lock, rule 2 sets aDisconnect, rule 3 then
// hides miConnect, and rule 4 shows miConnectNew and miDisconnect.
TActionStates RefreshActionStates(const TActionStateSnapshot &ASnapshot, const QSet<QString> &AExisting)
{
    // New for each call, so no state of an earlier evaluation can reach this one.
    TRuleContext context(ASnapshot);
    QHash<QString, bool> visible;
    for (const TRule &rule : Rules()) {
        // Worked out before any name of the rule is stored, so all names of the group get the same
        // value, and a rule cannot see its own result.
        const bool value = rule.When(context);
        // Every rule is worked out, so that a later rule can read it even when its action is
        // missing from this window.
        for (const QString &name : rule.Names)
            (rule.Kind == TRuleKind::Enabled ? context.FEnabled : visible)[name] = value;
    }
    TActionStates result;
    for (auto it = context.FEnabled.cbegin(); it != context.FEnabled.cend(); ++it) {
        // A name left out gets no entry at all, which differs from an entry of false: the receiver
        // can tell an action that is missing from one that is disabled.
        if (AExisting.contains(it.key()))
            result.Enabled.insert(it.key(), it.value());
    }
    for (auto it = visible.cbegin(); it != visible.cend(); ++it) {
        // The same filter for menu items; a name unknown to this window disappears from the result
        // without an error.
        if (AExisting.contains(it.key()))
            result.Visible.insert(it.key(), it.value());
    }
    return result;
}
