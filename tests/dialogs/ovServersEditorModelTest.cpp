// The site editor's logic: loading, storing, the states by protocol and layout, the edit rules
// and the marks of unsaved edits.
#include "dialogs/sites/ovServersEditorModel.h"

#include "tests/engine/sites/SiteSamples.h"

#include "dialogs/connect/ovAuthenticationModel.h"
#include "dialogs/connect/ovPersonalProxyModel.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovOptionsCommaText.h"

namespace {

// The settings the editor does not show, copied so that whole sites compare.
void copyFieldsBeyondTheEditor(const TRemoteServerInfo &from, TRemoteServerInfo &to)
{
    // Only fields that the editor does not store belong here. Copying one that it does store would
    // hide a failed store from the comparison that follows.
    to.Binary = from.Binary;
    to.CheckCRC = from.CheckCRC;
    to.ProxyName = from.ProxyName;
    to.ProxyPort = from.ProxyPort;
    to.ProxyType = from.ProxyType;
    to.ProxyUser = from.ProxyUser;
    to.ProxyPassword = from.ProxyPassword;
    to.PrivateKey = from.PrivateKey;
    to.KeyPassword = from.KeyPassword;
    to.HostFingerprint = from.HostFingerprint;
    to.Authentication = from.Authentication;
    to.SSLConnectionInfo() = from.SSLConnectionInfo();
    // The two entries have different IDs, and storing stamps LastModified, so without these copies
    // equal sites would compare as different.
    to.ServerID = from.ServerID;
    to.LastAccessed = from.LastAccessed;
    to.LastModified = from.LastModified;
}

class SiteEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These globals outlive a test, and some tests change them, so each test starts from the
        // same values. The port differs from the usual 21 to show where the setting is used.
        g_DefaultPort = QStringLiteral("2121");
        g_ShowSFTPInfo = true;
        g_LastFTP.clear();
    }

    // A new site of the given protocol.
    TRemoteServerInfo *site(quint8 protocol = TRemoteConnectionProtocol::rcpFTP)
    {
        // The list owns the entry, so the pointer stays good until the fixture goes. Each call
        // adds another entry and removes none.
        TRemoteServerInfo *entry = FServers.FTPServers().Add();
        entry->ServerType = protocol;
        return entry;
    }

    TServers FServers;
    // One editor serves a whole test. Loading the next entry has to reset whatever the one before
    // left in it.
    TSiteEditorModel FEditor;
};

TEST_F(SiteEditor, EveryFieldGoesFromTheEntryThroughTheControlsIntoAnother)
{
    const std::function<void(TRemoteServerInfo &)> variants[] = {
        [](TRemoteServerInfo &e) {
            fillSite(e, 1);
            // The memo reads comma text; a text of another form is split at its blanks.
            e.Comments = CommaTextOf({"line one", "say \"hi\", twice", ""});
        },
        [](TRemoteServerInfo &e) {
            fillSite(e, 2);
            e.ServerType = TRemoteConnectionProtocol::rcpSFTP;
            e.TimeOffset = EncodeTime(11, 59, 58, 0);
            e.UseGlobalLimits = true;
            // With the general limits in use the editor stores -1 for both, so any other number
            // here would not survive the round trip.
            e.UploadLimit = e.DownloadLimit = -1;
            e.SetUseGlobalProxy(true);
            // An empty class stands for the first item of the list, "Auto-Detect".
            e.SetServerClass(QString());
            e.Comments.clear();
            e.ConvertFileName = 1;
        },
    };
    for (const auto &fill : variants) {
        TRemoteServerInfo *source = site();
        fill(*source);
        FEditor.LoadSite(*source);
        EXPECT_FALSE(FEditor.ItemChanged);
        // No control was touched, so the mark is set by hand. StoreInto takes it away again, as
        // the check after it shows.
        FEditor.Changed();
        TRemoteServerInfo *target = site();
        ASSERT_TRUE(FEditor.StoreInto(*target));
        EXPECT_FALSE(FEditor.ItemChanged);
        // Dates count in days, so 1.0 / 24 allows one hour between the stamp and this check.
        EXPECT_NEAR(target->LastModified, Now(), 1.0 / 24);
        copyFieldsBeyondTheEditor(*source, *target);
        expectSameSite(*source, *target);
    }
}

TEST_F(SiteEditor, CommentLinesAreStoredAsCommaText)
{
    const struct {
        QStringList lines;
        // An item with a comma or a quote is put in quotes and its own quotes are doubled: say
        // "hi" becomes "say ""hi""". An empty line between others is written as "" so that it is
        // not lost, and a plain word like last stays bare.
        const char *stored;
    } cases[] = {
        {{"A", "B"}, "A,B"},
        {{"a, b", "say \"hi\"", "", "last"}, "\"a, b\",\"say \"\"hi\"\"\",\"\",last"},
        {{}, ""},
    };
    for (const auto &c : cases) {
        TRemoteServerInfo *entry = site();
        FEditor.LoadSite(*entry);
        FEditor.Values.Comments = c.lines;
        FEditor.Changed();
        FEditor.StoreInto(*entry);
        EXPECT_EQ(entry->Comments, QString::fromUtf8(c.stored));
        FEditor.LoadSite(*entry);
        // Loading the stored text again has to give the same lines, the empty one included.
        EXPECT_EQ(FEditor.Values.Comments, c.lines) << c.stored;
    }
}

TEST_F(SiteEditor, CommentsNotInCommaTextStayAsWrittenUntilChanged)
{
    // The first text has blanks but no quotes. Read strictly as comma text it would fall into five
    // words, so it is shown as one line. "A,B" is proper comma text and becomes two lines.
    const struct {
        const char *written;
        QStringList shown;
    } cases[] = {
        {"call Bob before a change", {"call Bob before a change"}},
        {"first line\nsecond, with a comma", {"first line", "second, with a comma"}},
        {"A,B", {"A", "B"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        TRemoteServerInfo *entry = site();
        entry->Comments = QString::fromUtf8(c.written);
        FEditor.LoadSite(*entry);
        EXPECT_EQ(FEditor.Values.Comments, c.shown);
        // Storing another field must not rewrite the comment: the first one would otherwise come
        // back with quotes around it.
        FEditor.Values.HostName = QStringLiteral("127.0.0.1"); // another field changes
        FEditor.Changed();
        FEditor.StoreInto(*entry);
        EXPECT_EQ(entry->Comments, QString::fromUtf8(c.written));
    }
}

TEST_F(SiteEditor, TimeOffsetLimitsAndServerClassAreStoredByTheirRules)
{
    TRemoteServerInfo *entry = site();
    // The offset is a fraction of a day: 0.0625 * 24 is 1.5 hours. The time edit holds only the
    // size, 1:30, and the sign is kept apart and shown through the display format.
    entry->TimeOffset = -0.0625;
    FEditor.LoadSite(*entry);
    EXPECT_EQ(FEditor.Values.TimeOffset, QTime(1, 30));
    EXPECT_EQ(FEditor.States().TimeOffsetFormat, QStringLiteral("- HH:mm:ss"));
    FEditor.FlipTimeOffsetSign();
    EXPECT_EQ(FEditor.States().TimeOffsetFormat, QStringLiteral("+ HH:mm:ss"));
    // The second flip restores the minus. The stored value can be compared exactly because 0.0625
    // is 1/16, which a double holds without rounding.
    FEditor.FlipTimeOffsetSign();
    FEditor.StoreInto(*entry);
    EXPECT_EQ(entry->TimeOffset, -0.0625);

    // The spin edit shows 0 for "no limit", stored as -1, and 100000 for a larger limit. A stored
    // 250000 therefore shows as 100000 and is kept unless the edit is changed. Typing 100000
    // counts as a change although the number looks the same, and it replaces the 250000. With the
    // general limits in use the result is -1, whatever was stored or typed.
    const struct {
        bool global;
        int stored;     // the entry's limit when loaded
        int typed;      // -1: the spin edit is left alone
        int spin;       // what it shows when loaded
        int expected;
    } limits[] = {
        {false, -1, 0, 0, -1},
        {false, -1, 50, 0, 50},
        {false, 70, -1, 70, 70},
        {false, 70, 0, 70, -1},
        {false, 250000, -1, 100000, 250000},   // kept while its spin edit is not changed
        {false, 250000, 100000, 100000, 100000},
        {false, 250000, 3, 100000, 3},
        {true, 250000, -1, 100000, -1},
        {true, 50, 60, 50, -1},
    };
    for (const auto &c : limits) {
        SCOPED_TRACE(testing::Message() << c.global << " " << c.stored << " " << c.typed);
        entry->UseGlobalLimits = c.global;
        entry->UploadLimit = entry->DownloadLimit = c.stored;
        FEditor.LoadSite(*entry);
        EXPECT_EQ(FEditor.Values.UpLimit, c.spin);
        EXPECT_EQ(FEditor.Values.DownLimit, c.spin);
        EXPECT_EQ(FEditor.States().LimitsEnabled, !c.global);
        // Marks the site as edited in the rows where nothing is typed too, so a kept limit is
        // tested by a real store.
        FEditor.Changed();
        if (c.typed >= 0)
            FEditor.SetUpLimit(c.typed);
        FEditor.StoreInto(*entry);
        EXPECT_EQ(entry->UploadLimit, c.expected);
        // Only the upload limit is ever typed. The download limit has to stay as it was, 250000
        // included, even in the row where the upload limit becomes 3.
        EXPECT_EQ(entry->DownloadLimit, c.global ? -1 : c.stored > 0 ? c.stored : -1) << "the other spin edit";
    }

    const QStringList classes = TSiteEditorModel::ServerClassItems();
    EXPECT_EQ(classes.first(), QStringLiteral("Auto-Detect"));
    EXPECT_FALSE(classes.contains(QStringLiteral("NLST")));
    EXPECT_FALSE(classes.contains(QStringLiteral("MLST")));
    // Written in lower case on purpose: the class is found in the list as "Unix" all the same.
    entry->SetServerClass(QStringLiteral("unix"));
    entry->DirFormat = QStringLiteral("Unix");
    FEditor.LoadSite(*entry);
    EXPECT_EQ(FEditor.Values.ServerClass, classes.indexOf(QStringLiteral("Unix")));
    // Index 0 is "Auto-Detect". It is stored as an empty class, and the directory format found
    // under the old class goes with it.
    FEditor.Values.ServerClass = 0;
    FEditor.Changed();
    FEditor.StoreInto(*entry);
    EXPECT_EQ(entry->ServerClass(), QString());
    EXPECT_EQ(entry->DirFormat, QString()) << "a new class forgets the format found";
}

TEST_F(SiteEditor, EachProtocolShowsItsRows)
{
    // FTP alone offers the passive choice, and SFTP is the one protocol with an address but no
    // account. Dropbox swaps the address rows for the token and has none of the rest.
    const struct {
        quint8 protocol;
        TProtocolPanels panels;
    } cases[] = {
        // address  token  advanced  "Advanced..."  account  passive
        {TRemoteConnectionProtocol::rcpFTP, {true, false, true, false, true, true}},
        {TRemoteConnectionProtocol::rcpSFTP, {true, false, true, true, false, false}},
        {TRemoteConnectionProtocol::rcpFTPS, {true, false, true, true, true, false}},
        {TRemoteConnectionProtocol::rcpFTPES, {true, false, true, true, true, false}},
        {TRemoteConnectionProtocol::rcpDropbox, {false, true, false, false, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.protocol));
        FEditor.LoadSite(*site(c.protocol));
        const TSiteEditorStates states = FEditor.States();
        EXPECT_TRUE(states.RowsEnabled);
        EXPECT_FALSE(states.FolderLayout);
        EXPECT_EQ(states.Panels.AddressRowsVisible, c.panels.AddressRowsVisible);
        EXPECT_EQ(states.Panels.TokenRowVisible, c.panels.TokenRowVisible);
        EXPECT_EQ(states.Panels.AdvancedPageVisible, c.panels.AdvancedPageVisible);
        EXPECT_EQ(states.Panels.AdvancedButtonEnabled, c.panels.AdvancedButtonEnabled);
        EXPECT_EQ(states.Panels.AccountEnabled, c.panels.AccountEnabled);
        EXPECT_EQ(states.Panels.PassiveEnabled, c.panels.PassiveEnabled);
    }
    EXPECT_EQ(TSiteEditorModel::ProtocolItems(),
              QStringList({"FTP (default)", "SFTP (using SSH2)", "FTPS (implicit TLS/SSL)", "FTPES (explicit TLS/SSL)",
                           "Dropbox"}));
}

TEST_F(SiteEditor, ChoosingAProtocolSetsPortPassiveAndTheBalloon)
{
    FEditor.LoadSite(*site());
    // The port of a new entry. The port set in the options comes in only when FTP is chosen, as
    // the third step shows with 2121.
    EXPECT_EQ(FEditor.Values.Port, QStringLiteral("21"));
    // The steps run on one loaded site, each starting from the values the step before left, so
    // their order matters: the Dropbox row still shows the 2121 of the FTP row.
    const struct {
        int protocol;
        const char *port;
        bool passive;
        TProtocolBalloon balloon;
    } steps[] = {
        {TRemoteConnectionProtocol::rcpSFTP, "22", true, TProtocolBalloon::SFTPInfo},
        {TRemoteConnectionProtocol::rcpFTPS, "990", true, TProtocolBalloon::Close},
        {TRemoteConnectionProtocol::rcpFTP, "2121", true, TProtocolBalloon::Close},  // Passive as it was
        {TRemoteConnectionProtocol::rcpDropbox, "2121", true, TProtocolBalloon::Unchanged},
        {TRemoteConnectionProtocol::rcpFTPES, "2121", true, TProtocolBalloon::Close},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.protocol);
        // The step before has set the mark, so it is cleared to show that this choice sets it by
        // itself.
        FEditor.ItemChanged = false;
        EXPECT_EQ(FEditor.ChooseProtocol(step.protocol), step.balloon);
        EXPECT_TRUE(FEditor.ItemChanged);
        EXPECT_EQ(FEditor.Values.Port, QString::fromUtf8(step.port));
        EXPECT_EQ(FEditor.Values.Passive, step.passive);
    }
    // In the steps above Passive was true throughout, which does not show whether FTP sets it or
    // leaves it. Starting from false settles that.
    FEditor.Values.Passive = false;
    FEditor.ChooseProtocol(TRemoteConnectionProtocol::rcpFTP);
    EXPECT_FALSE(FEditor.Values.Passive) << "FTP leaves Passive";
    EXPECT_TRUE(FEditor.States().Panels.PassiveEnabled);

    // Once its box is ticked, the SFTP balloon never comes again.
    TSiteEditorModel::SFTPBalloonClosed(true);
    EXPECT_FALSE(g_ShowSFTPInfo);
    // Only the balloon is held back. The port still changes to 22.
    EXPECT_EQ(FEditor.ChooseProtocol(TRemoteConnectionProtocol::rcpSFTP), TProtocolBalloon::Unchanged);
    EXPECT_EQ(FEditor.Values.Port, QStringLiteral("22"));
    // The argument is the state of the box, and the setting is its opposite: true turns the
    // balloon off, false turns it on.
    TSiteEditorModel::SFTPBalloonClosed(false);
    EXPECT_TRUE(g_ShowSFTPInfo);
}

TEST_F(SiteEditor, TheAddressHintComesOncePerLoadedEntry)
{
    const struct {
        bool reload;
        const char *typed;
        bool hint;
    } steps[] = {
        {true, "ftp.example.com", false}, {false, "ftp://ftp.example.com", true}, {false, "ftp://ftp.example.comx", false},
        {true, "HTTP://example.com", true}, {true, "WWW.example.com", true},     {true, "example.com/pub", true},
        {true, "example.com", false},
    };
    TRemoteServerInfo *entry = site();
    for (const auto &step : steps) {
        if (step.reload)
            FEditor.LoadSite(*entry);
        EXPECT_EQ(FEditor.SetHostName(QString::fromUtf8(step.typed)), step.hint) << step.typed;
        EXPECT_TRUE(FEditor.ItemChanged);
    }
}

TEST_F(SiteEditor, LayoutsOfFoldersRootsAndReadOnlySites)
{
    TRemoteServerInfo *folder = site();
    folder->IsFolder = true;
    folder->ProfileName = QStringLiteral("Customers");
    folder->Comments = QStringLiteral("A,B");
    FEditor.LoadFolder(*folder);
    TSiteEditorStates states = FEditor.States();
    EXPECT_TRUE(states.FolderLayout);
    EXPECT_TRUE(states.NameRowEnabled);
    EXPECT_TRUE(states.CommentsEnabled);
    EXPECT_FALSE(states.RowsEnabled);
    EXPECT_EQ(states.NameLabel, QStringLiteral("Directory name:"));
    // Loading a folder is enough to make it the last entry.
    EXPECT_EQ(g_LastFTP, folder->ServerID);
    FEditor.Values.ProfileName = QStringLiteral("Clients");
    FEditor.Values.Comments = QStringList({"C"});
    // The host name has no row in the folder layout. StoreInto must write the name and the
    // comments and pass over this value.
    FEditor.Values.HostName = QStringLiteral("not.for.folders");
    FEditor.Changed();
    // Loading has already set this global, so it is cleared to show that storing sets it again.
    g_LastFTP.clear();
    ASSERT_TRUE(FEditor.StoreInto(*folder));
    EXPECT_EQ(folder->ProfileName, QStringLiteral("Clients"));
    EXPECT_EQ(folder->Comments, QStringLiteral("C"));
    EXPECT_EQ(folder->Hostname, QString());
    EXPECT_EQ(g_LastFTP, folder->ServerID) << "a renamed entry is the last one";
    EXPECT_NE(folder->LastModified, 0);

    TRemoteServerInfo *common = site(TRemoteConnectionProtocol::rcpSFTP);
    common->Hostname = QStringLiteral("shared.example.com");
    // Own limits and an own proxy would normally enable their controls. If they are disabled
    // below, that comes from the read-only load and not from the general settings.
    common->UseGlobalLimits = false;
    common->SetUseGlobalProxy(false);
    // The second argument loads the entry as read-only: its values are shown, but its rows cannot
    // be edited.
    FEditor.LoadSite(*common, true);
    states = FEditor.States();
    EXPECT_EQ(FEditor.Values.HostName, QStringLiteral("shared.example.com"));
    EXPECT_EQ(states.NameLabel, QStringLiteral("Profile name:"));
    EXPECT_FALSE(states.RowsEnabled);
    EXPECT_FALSE(states.NameRowEnabled);
    EXPECT_FALSE(states.Panels.PassiveEnabled);
    EXPECT_FALSE(states.Panels.AdvancedButtonEnabled);
    EXPECT_FALSE(states.LimitsEnabled);
    EXPECT_FALSE(states.ProxyButtonEnabled);
    EXPECT_FALSE(states.HideBoxesEnabled);
    // With the mark set, the refusal below can come only from the entry being read-only and not
    // from a lack of changes.
    FEditor.Changed();
    EXPECT_FALSE(FEditor.StoreInto(*common)) << "a read-only entry is never written";

    FEditor.LoadSite(*site());
    FEditor.Changed();
    // Both values are moved away from what Disable() has to restore, so that the checks below
    // cannot pass by chance.
    FEditor.HidePassword = false;
    FEditor.Values.UseGlobalProxy = false;
    FEditor.Disable();
    states = FEditor.States();
    EXPECT_FALSE(FEditor.ItemChanged);
    EXPECT_TRUE(FEditor.HidePassword);
    EXPECT_TRUE(FEditor.Values.UseGlobalProxy);
    EXPECT_FALSE(states.RowsEnabled);
    EXPECT_FALSE(states.NameRowEnabled);
    EXPECT_FALSE(states.CommentsEnabled);
}

TEST_F(SiteEditor, PathFieldsTakeForwardSlashes)
{
    EXPECT_EQ(TSiteEditorModel::TypedFolder(QStringLiteral("\\pub\\in")), QStringLiteral("/pub/in"));
    const struct {
        // An empty path stays empty and does not become "/". The slash goes in front of the text
        // as typed, without trimming, so " pub" turns into "/ pub".
        const char *typed, *left;
    } cases[] = {{"", ""}, {"pub", "/pub"}, {"/pub", "/pub"}, {" pub", "/ pub"}};
    for (const auto &c : cases)
        EXPECT_EQ(TSiteEditorModel::LeftHomeDirectory(QString::fromUtf8(c.typed)), QString::fromUtf8(c.left));
}

// The detail dialogs and "General proxy settings" write into the entry at once; their own
// comparison sets the mark, and an earlier edit keeps it.
TEST_F(SiteEditor, DetailsKeepAnEarlierEditAndMarkTheirOwnChanges)
{
    // All cases share this entry, and their changes go into it at once, not only when the site is
    // stored.
    TRemoteServerInfo *entry = site();
    const struct {
        const char *name;
        bool earlierEdit;
        std::function<void(TSiteEditorModel &, TRemoteServerInfo &)> act;
        bool marked;
    } cases[] = {
        {"proxy unchanged", false, [](TSiteEditorModel &m, TRemoteServerInfo &e) {
             // StoreInto reports whether it changed the entry, and that answer goes to
             // DetailsStored. Here it is false and the site stays unmarked.
             m.DetailsStored(TPersonalProxyModel(0, e).StoreInto(e));
         }, false},
        {"proxy unchanged after an edit", true, [](TSiteEditorModel &m, TRemoteServerInfo &e) {
             // The same false answer after an earlier edit: it must not take away the mark that
             // the user name has set.
             m.DetailsStored(TPersonalProxyModel(0, e).StoreInto(e));
         }, true},
        {"proxy set", false, [](TSiteEditorModel &m, TRemoteServerInfo &e) {
             TPersonalProxyModel proxy(0, e);
             proxy.SetUseProxy(true);
             m.DetailsStored(proxy.StoreInto(e));
         }, true},
        {"general proxy as stored", true, [](TSiteEditorModel &m, TRemoteServerInfo &e) {
             // The value the entry already has is no change, so the mark expected here comes from
             // the earlier edit. The next case repeats this without one.
             m.SetUseGlobalProxy(e.UseGlobalProxy(), &e);
         }, true},
        {"general proxy as stored, no edit", false, [](TSiteEditorModel &m, TRemoteServerInfo &e) {
             m.SetUseGlobalProxy(e.UseGlobalProxy(), &e);
         }, false},
        {"general proxy changed", false, [](TSiteEditorModel &m, TRemoteServerInfo &e) {
             m.SetUseGlobalProxy(!e.UseGlobalProxy(), &e);
         }, true},
        {"authentication unchanged after an edit", true, [](TSiteEditorModel &m, TRemoteServerInfo &e) {
             m.DetailsStored(TAuthenticationModel(e).StoreInto(e));
         }, true},
        {"authentication changed", false, [](TSiteEditorModel &m, TRemoteServerInfo &e) {
             TAuthenticationModel authentication(e);
             authentication.Method = TAuthMethod::PublicKey;
             authentication.PrivateKey = QStringLiteral("/home/u/.ssh/id_ed25519");
             m.DetailsStored(authentication.StoreInto(e));
         }, true},
        {"TLS settings", false, [](TSiteEditorModel &m, TRemoteServerInfo &) { m.DetailsStored(true); }, true},
    };
    for (const auto &c : cases) {
        // Earlier cases have written a proxy and an authentication into the entry. Without this
        // reset, "proxy set" or "authentication changed" could find its value already there and
        // report no change.
        entry->ProxyType = 0;
        entry->Authentication = 1;
        // Loading also clears the mark left by the case before.
        FEditor.LoadSite(*entry);
        if (c.earlierEdit) {
            FEditor.Values.UserName = QStringLiteral("edited");
            FEditor.Changed();
        }
        c.act(FEditor, *entry);
        EXPECT_EQ(FEditor.ItemChanged, c.marked) << c.name;
        // The button for the site's own proxy has to follow the general proxy box after every
        // action, whether or not anything was marked.
        EXPECT_EQ(FEditor.States().ProxyButtonEnabled, !FEditor.Values.UseGlobalProxy) << c.name;
    }
}

} // namespace
