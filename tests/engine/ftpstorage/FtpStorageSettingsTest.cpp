// The FTP storage without a server: how a site and the program settings become engine settings,
// the two factory slots, link paths, and the password question with scripted answers.
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
// The engine's connection kinds and the storage's must live side by side.
#include "ftp/engine/OverbyteIcsFtpCliTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The settings are program-wide variables, so they are reset on both sides of each test: before,
// so that nothing left over decides the result, and after, so that a changed port range or proxy
// does not reach the next test. Sites lives as long as the fixture object, which outlasts the
// storages built inside a test body.
class FtpStorageSettings : public ::testing::Test
{
protected:
    void SetUp() override { ResetSettingsToDefaults(); }
    void TearDown() override { ResetSettingsToDefaults(); }

    TRemoteServerInfo *NewSite(TRemoteConnectionProtocol AProtocol = TRemoteConnectionProtocol::rcpFTP)
    {
        TRemoteServerInfo *site = Sites.NewItem();
        site->ServerType = AProtocol.ToByte();
        site->Hostname = QStringLiteral("ftp.example.org");
        return site;
    }

    TRemoteServers Sites{nullptr};
};

// Each row is user, password and port as stored in the site, then what the storage must hold. The
// anonymous name is matched without regard to case but keeps its spelling: "ANONYMOUS" stays as
// typed and still gets the e-mail address as password. An empty user becomes "anonymous" and an
// empty port becomes "21".
TEST_F(FtpStorageSettings, LoginDefaults)
{
    struct TCase
    {
        const char *User;
        const char *Password;
        const char *Port;
        const char *ExpectedUser;
        const char *ExpectedPassword;
        const char *ExpectedPort;
    } cases[] = {
        {"", "", "", "anonymous", "guest@orvo-ftp.com", "21"},
        {"ANONYMOUS", "", "2121", "ANONYMOUS", "guest@orvo-ftp.com", "2121"},
        {"bob", "", "21", "bob", "", "21"}, // a named user is asked, never given the e-mail address
        {"bob", "secret", "990", "bob", "secret", "990"},
    };
    for (const TCase &c : cases) {
        TRemoteServerInfo *site = NewSite();
        site->Username = c.User;
        site->Password = c.Password;
        site->Port = c.Port;
        TFTPFileStorage storage(nullptr, site);
        // Storage and engine are both checked, because the login has to be in the engine as soon
        // as the storage is constructed; nothing here connects or applies it later.
        EXPECT_EQ(storage.Username(), c.ExpectedUser) << c.User;
        EXPECT_EQ(storage.FTP()->UserName(), c.ExpectedUser);
        EXPECT_EQ(storage.Password(), c.ExpectedPassword) << c.User;
        EXPECT_EQ(storage.FTP()->PassWord(), c.ExpectedPassword);
        EXPECT_EQ(storage.Port(), c.ExpectedPort);
        EXPECT_EQ(storage.HostName(), "ftp.example.org");
        EXPECT_EQ(storage.Timeout(), 30);
        EXPECT_EQ(storage.ServerInfo(), site);
    }
}

// These storages are built from a protocol alone, so the values come from the constructor's
// defaults and not from a site. Plain FTP must have no SSL context at all, while both SSL
// protocols must have one.
TEST_F(FtpStorageSettings, EngineDefaultsPerProtocol)
{
    const struct
    {
        TRemoteConnectionProtocol::TEnumeration Protocol;
        TFtpCliSslType SslType;
        bool HasContext;
    } cases[] = {
        {TRemoteConnectionProtocol::rcpFTP, sslTypeNone, false},
        {TRemoteConnectionProtocol::rcpFTPS, sslTypeImplicit, true},
        {TRemoteConnectionProtocol::rcpFTPES, sslTypeAuthTls, true},
    };
    for (const auto &c : cases) {
        TFTPFileStorage storage(nullptr, c.Protocol);
        // A fatal check, since the lines below dereference the engine.
        ASSERT_NE(storage.FTP(), nullptr);
        EXPECT_EQ(storage.FTP()->SslType(), c.SslType);
        EXPECT_EQ(storage.SSLContext() != nullptr, c.HasContext);
        EXPECT_EQ(storage.FTP()->DataSocketSndBufSize(), 1146880);
        EXPECT_EQ(storage.FTP()->DataSocketRcvBufSize(), 1146880);
        EXPECT_TRUE(storage.FTP()->Options().Has(ftpFixPasvLanIP));
        EXPECT_EQ(storage.ShareMode(), ftpShareDenyWrite);
        EXPECT_EQ(storage.Authentication(), 1);
        EXPECT_EQ(storage.FTP()->parent(), &storage) << "the owner finds the storage as the engine's parent";
    }
    TFTPFileStorage ftpes(nullptr, TRemoteConnectionProtocol::rcpFTPES);
    // No data socket exists until a transfer opens one, so a fresh storage has to answer null.
    EXPECT_EQ(ftpes.DataSocket(), nullptr);
}

TEST_F(FtpStorageSettings, AuthSslSiteAndTransferMode)
{
    TRemoteServerInfo *site = NewSite(TRemoteConnectionProtocol::rcpFTPES);
    // The same protocol gives sslTypeAuthTls by default; this one site field is what turns it into
    // sslTypeAuthSsl.
    site->SSLConnectionInfo().SSLAuthType = sslatSSL;
    site->SSLConnectionInfo().CertificateFileName = QStringLiteral("/tmp/client.pem");
    // Set before the storage is built, as the test makes no later call that would carry the mode
    // into the engine.
    g_TransferMode = 1;
    TFTPFileStorage storage(nullptr, site);
    EXPECT_EQ(storage.FTP()->SslType(), sslTypeAuthSsl);
    EXPECT_EQ(storage.SSLContext()->CertFile(), "/tmp/client.pem");
    EXPECT_TRUE(storage.Binary());
    EXPECT_TRUE(storage.FTP()->Binary());
}

// A range counts only when the upper bound is greater than the lower one: 5000 to 5100 goes to the
// engine unchanged, while 5000 to 5000 and the reversed 6000 to 5000 both leave 0 and 0. The
// switch is on in each row, so only the bounds decide.
TEST_F(FtpStorageSettings, PortRange)
{
    const struct
    {
        int Min, Max;
        unsigned Start, End;
    } cases[] = {{5000, 5000, 0, 0}, {5000, 5100, 5000, 5100}, {6000, 5000, 0, 0}};
    for (const auto &c : cases) {
        g_UsePortRange = true;
        g_MinPortRange = c.Min;
        g_MaxPortRange = c.Max;
        TFTPFileStorage storage(nullptr, NewSite());
        EXPECT_EQ(storage.FTP()->DataPortRangeStart(), c.Start) << c.Min << "-" << c.Max;
        EXPECT_EQ(storage.FTP()->DataPortRangeEnd(), c.End);
    }
}

// The storage named socks is taken through several kinds in turn, so the order of the steps
// matters: each expectation builds on the kind left by the step before.
TEST_F(FtpStorageSettings, Proxies)
{
    // A SOCKS 5 proxy of the site reads back as it was written.
    TRemoteServerInfo *site = NewSite();
    // The site's own proxy fields count only with the global proxy turned off.
    site->SetUseGlobalProxy(false);
    site->ProxyName = QStringLiteral("socks.example.org");
    site->ProxyPort = QStringLiteral("1080");
    site->ProxyType = quint8(TOFtpConnectionType::ftpSocks5);
    site->ProxyUser = QStringLiteral("pu");
    site->ProxyPassword = QStringLiteral("pp");
    TFTPFileStorage socks(nullptr, site);
    EXPECT_EQ(socks.ConnectionType(), TOFtpConnectionType::ftpSocks5);
    // The unqualified ftpSocks5 is the engine's constant, the qualified one above is the
    // storage's. They are separate types, so the storage has to translate between them in both
    // directions.
    EXPECT_EQ(socks.FTP()->ConnectionType(), ftpSocks5);
    EXPECT_EQ(socks.ProxyServer(), "socks.example.org");
    EXPECT_EQ(socks.ProxyPort(), "1080");
    EXPECT_EQ(socks.ProxyUser(), "pu");
    EXPECT_EQ(socks.FTP()->SocksPassword(), "pp");

    // An HTTP proxy leaves the engine's kind as it was.
    socks.SetConnectionType(TOFtpConnectionType::ftpWebStandard);
    EXPECT_EQ(socks.ConnectionType(), TOFtpConnectionType::ftpSocks5);

    // An FTP proxy goes to the engine's proxy fields.
    socks.SetConnectionType(TOFtpConnectionType::ftpProxy);
    // The kind is switched first and server and port are set after it, so that they go to the
    // fields of the new kind and not to the SOCKS ones.
    socks.SetProxyServer(QStringLiteral("gate"));
    socks.SetProxyPort(QStringLiteral("2121"));
    EXPECT_EQ(socks.FTP()->ProxyServer(), "gate");
    // Read through the storage this time: the getter has to follow the current kind too, or it
    // would still give the SOCKS port 1080.
    EXPECT_EQ(socks.ProxyPort(), "2121");

    // The global proxy: switched off means direct with no server.
    TRemoteServerInfo *global = NewSite();
    global->SetUseGlobalProxy(true);
    g_FTPConnectionType = 0;
    TFTPFileStorage direct(nullptr, global);
    EXPECT_EQ(direct.ConnectionType(), TOFtpConnectionType::ftpDirect);
    EXPECT_EQ(direct.ProxyServer(), "");
    EXPECT_EQ(direct.ProxyPort(), "");

    g_FTPConnectionType = 3; // SOCKS 4A
    g_FTPProxyServer = QStringLiteral("s4a");
    g_FTPProxyPort = QStringLiteral("1081");
    // A new storage on the same site picks up the globals changed since the previous one was
    // built.
    TFTPFileStorage global4a(nullptr, global);
    EXPECT_EQ(global4a.ConnectionType(), TOFtpConnectionType::ftpSocks4A);
    EXPECT_EQ(global4a.ProxyServer(), "s4a");
    EXPECT_EQ(global4a.ProxyPort(), "1081");
}

TEST_F(FtpStorageSettings, MissingSiteFailsWithAMessage)
{
    try {
        // The cast selects the constructor that takes a site, as there is another that takes a
        // protocol.
        TFTPFileStorage storage(nullptr, static_cast<TRemoteServerInfo *>(nullptr));
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Cannot find the server information. Probably the server profile was deleted.");
    }
    // The factory must let the constructor's exception through and not turn it into a null result.
    EXPECT_THROW(GetRemoteFileStorageClass(TRemoteConnectionProtocol::rcpFTP)->Create(nullptr, static_cast<TRemoteServerInfo *>(nullptr)),
                 Exception);
}

// A main window whose translation table knows one text.
class TTranslatingForm : public QObject, public IMainTranslations, public TTranslations
{
public:
    // The form is its own translation table. The cast is needed because the method is const but
    // hands out a pointer to a non-const table.
    TTranslations *Lang() const override { return const_cast<TTranslatingForm *>(this); }
    TLangDispatcher *LangDispatcher() const override { return nullptr; }
    // Any other id gives back the default text, so a wrong id in the storage would show up as the
    // English message.
    QString GetText(const QString &AId, const QString &ADefault) const override
    {
        return AId == QLatin1String("strsProfileNotFound") ? QStringLiteral("Kein Profil!") : ADefault;
    }
    QString OkCaption() const override { return QStringLiteral("OK"); }
    QString CancelCaption() const override { return QStringLiteral("Abbrechen"); }
};

TEST_F(FtpStorageSettings, TextsComeFromTheMainWindowWhenThereIsOne)
{
    // Builds a storage without a site and returns the text of the exception. If nothing is thrown
    // the result is an empty string, which matches neither expected text.
    const auto message = [&] {
        try {
            TFTPFileStorage storage(nullptr, static_cast<TRemoteServerInfo *>(nullptr));
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message(), "Cannot find the server information. Probably the server profile was deleted.");
    TTranslatingForm form;
    SetMainForm(&form);
    EXPECT_EQ(message(), "Kein Profil!");
    // The form is a local object, so it must be unregistered before it goes out of scope. The
    // check above is a non-fatal one, so this line is reached even when it fails.
    SetMainForm(nullptr);
}

TEST_F(FtpStorageSettings, FactoryGivesTheFtpStorageForBothConstructors)
{
    for (const quint8 value : {0, 2, 3}) {
        const TRemoteConnectionProtocol protocol{value};
        const TRemoteFileStorageClass *storageClass = GetRemoteFileStorageClass(protocol);
        ASSERT_NE(storageClass, nullptr);
        // Created without a parent, so the unique_ptr is the sole owner.
        std::unique_ptr<TCustomRemoteFileStorage> byProtocol(storageClass->Create(nullptr, protocol));
        EXPECT_NE(dynamic_cast<TFTPFileStorage *>(byProtocol.get()), nullptr) << int(value);
        EXPECT_EQ(byProtocol->Protocol(), protocol);
        EXPECT_EQ(byProtocol->ServerInfo(), nullptr);
        TRemoteServerInfo *site = NewSite(protocol);
        std::unique_ptr<TCustomRemoteFileStorage> bySite(storageClass->Create(nullptr, site));
        EXPECT_NE(dynamic_cast<TFTPFileStorage *>(bySite.get()), nullptr);
        EXPECT_EQ(bySite->ServerInfo(), site);
    }
}

// With a protocol this storage does not handle, the engine pointer stays null. Each operation has
// to test for that and return false instead of dereferencing it.
TEST_F(FtpStorageSettings, AnotherProtocolGetsNoEngine)
{
    TFTPFileStorage storage(nullptr, TRemoteConnectionProtocol::rcpSFTP);
    EXPECT_EQ(storage.FTP(), nullptr);
    EXPECT_FALSE(storage.Connect());
    EXPECT_FALSE(storage.RequestDirectoryContent());
    EXPECT_FALSE(storage.DeleteFile(QStringLiteral("a")));
    EXPECT_FALSE(storage.Connected());
    EXPECT_FALSE(storage.CheckSupportRenameEmptyDirectoryOnMove());
}

// A relative link is joined to the directory and each ".." drops one segment: from
// "/home/user/www", "../lib/x" drops "www" and gives "/home/user/lib/x". A trailing slash adds no
// segment, so "/a/b/" with "../c" gives "/a/c". A link starting with a slash ignores the
// directory, and an empty directory counts as the root.
TEST_F(FtpStorageSettings, ResolveLinkPath)
{
    const struct
    {
        const char *Dir, *Link, *Expected;
    } cases[] = {
        {"/home/user/www", "../lib/x", "/home/user/lib/x"},
        {"/a/b/", "../c", "/a/c"},
        {"/a", "./b", "/a/b"},
        {"/a", "/x/y", "/x/y"},
        {"/a/b", "../../c", "/c"},
        {"/a", "b", "/a/b"},
        {"", "b", "/b"},
    };
    TFTPFileStorage storage(nullptr, TRemoteConnectionProtocol::rcpFTP);
    for (const auto &c : cases)
        EXPECT_EQ(storage.ResolveLinkPath(c.Dir, c.Link), c.Expected) << c.Dir << " " << c.Link;

    TRemoteServerInfo *site = NewSite();
    site->AbsolutePath = QStringLiteral("/srv/ftp");
    TFTPFileStorage absolute(nullptr, site);
    // The site's absolute path is cut from the front of the link regardless of case:
    // "/SRV/ftp/pub/f" without "/srv/ftp" leaves "/pub/f".
    EXPECT_EQ(absolute.ResolveLinkPath(QStringLiteral("/anything"), QStringLiteral("/SRV/ftp/pub/f")), "/pub/f");
    EXPECT_EQ(absolute.GetLinkTarget(QStringLiteral("/a"), QStringLiteral("b")), "/a/b");
}

// Answers the questions as a test says and records them.
class TScriptedPrompts : public IUserPrompts
{
public:
    bool Confirm = true;
    QString Typed = QStringLiteral("typed");
    bool HideAnswer = false;
    TModalResult SaveAnswer = mrYes;
    bool TickDontAsk = false;
    int PasswordPrompts = 0;
    int SaveQuestions = 0;
    bool HidePWOnCancel = false;

    bool InputPassword(const QString &, const QString &APrompt, const QString &, QString &Password, bool &HidePW,
                       bool AHidePWOnCancel) override
    {
        ++PasswordPrompts;
        EXPECT_EQ(APrompt, "Enter password:");
        HidePWOnCancel = AHidePWOnCancel;
        // The hide state is written on OK, and on Cancel only if the caller asked for that; the
        // password is written on OK alone.
        if (Confirm || AHidePWOnCancel)
            HidePW = HideAnswer;
        if (Confirm)
            Password = Typed;
        return Confirm;
    }
    TModalResult MessageDlgWithCheck(const QString &AMsg, TMsgDlgType, TMsgDlgButtons AButtons, bool &ACheck,
                                     const QString &, int) override
    {
        ++SaveQuestions;
        EXPECT_EQ(AMsg, "Save password with profile configuration?");
        EXPECT_EQ(AButtons, mbYes | mbNo);
        ACheck = TickDontAsk;
        return SaveAnswer;
    }
    // None of the scripted cases may end in an error dialog, so one appearing fails the test.
    void ErrorTaskDialog(const QString &, const QString &) override { ADD_FAILURE() << "no error dialog expected"; }
};

class FtpStoragePassword : public FtpStorageSettings
{
protected:
    void SetUp() override
    {
        FtpStorageSettings::SetUp();
        SetUserPrompts(&Prompts);
        DontSavePasswords = true;
    }
    // The prompts object is a member of the fixture, so the global pointer to it is cleared before
    // the fixture is destroyed.
    void TearDown() override
    {
        SetUserPrompts(nullptr);
        DontSavePasswords = true;
        FtpStorageSettings::TearDown();
    }
    // A named user with an empty password is the combination that leads to the question; an empty
    // user would be given the anonymous password instead.
    TRemoteServerInfo *NamedSite()
    {
        TRemoteServerInfo *site = NewSite();
        site->Username = QStringLiteral("bob");
        site->Password.clear();
        return site;
    }
    TScriptedPrompts Prompts;
};

TEST_F(FtpStoragePassword, NoPromptWithAPasswordOrAKeyLogin)
{
    TRemoteServerInfo *withPassword = NamedSite();
    withPassword->Password = QStringLiteral("pw");
    TFTPFileStorage a(nullptr, withPassword);
    EXPECT_TRUE(a.CheckAndAskPassword());
    TRemoteServerInfo *keyLogin = NamedSite();
    // The password is still empty here, so the authentication kind alone must suppress the prompt.
    keyLogin->Authentication = 2;
    TFTPFileStorage b(nullptr, keyLogin);
    EXPECT_TRUE(b.CheckAndAskPassword());
    EXPECT_EQ(Prompts.PasswordPrompts, 0);
}

TEST_F(FtpStoragePassword, CancelSetsNothingButTheHideState)
{
    TRemoteServerInfo *site = NamedSite();
    TFTPFileStorage storage(nullptr, site);
    Prompts.Confirm = false;
    Prompts.HideAnswer = false;
    // Starts as the opposite of the scripted answer, so the false expected below can only come
    // from the prompt.
    g_HidePasswordInprompt = true;
    EXPECT_FALSE(storage.CheckAndAskPassword());
    EXPECT_TRUE(Prompts.HidePWOnCancel);
    EXPECT_FALSE(g_HidePasswordInprompt) << "the check box's state is kept on Cancel too";
    EXPECT_EQ(storage.Password(), "");
    EXPECT_EQ(site->Password, "");
    EXPECT_EQ(Prompts.SaveQuestions, 0);
}

// The four steps share the scripted prompts and the two global flags, so they depend on their
// order. SaveQuestions is a running total over all of them.
TEST_F(FtpStoragePassword, SaveQuestionAndItsRememberedAnswer)
{
    // Asked, answered Yes with "Don't ask me again.": saved.
    TRemoteServerInfo *first = NamedSite();
    TFTPFileStorage a(nullptr, first);
    Prompts.TickDontAsk = true;
    EXPECT_TRUE(a.CheckAndAskPassword());
    EXPECT_EQ(a.Password(), "typed");
    EXPECT_EQ(a.FTP()->PassWord(), "typed");
    EXPECT_EQ(first->Password, "typed");
    EXPECT_EQ(Prompts.SaveQuestions, 1);
    EXPECT_TRUE(g_RememberDontSavePw);
    // The fixture started this flag at true, so the Yes answer must have changed it.
    EXPECT_FALSE(DontSavePasswords);

    // The remembered Yes: saved without a question.
    TRemoteServerInfo *second = NamedSite();
    TFTPFileStorage b(nullptr, second);
    EXPECT_TRUE(b.CheckAndAskPassword());
    EXPECT_EQ(second->Password, "typed");
    EXPECT_EQ(Prompts.SaveQuestions, 1);

    // A remembered No: never saved, never asked.
    DontSavePasswords = true;
    TRemoteServerInfo *third = NamedSite();
    TFTPFileStorage c(nullptr, third);
    EXPECT_TRUE(c.CheckAndAskPassword());
    EXPECT_EQ(third->Password, "");
    // Not saving concerns the site only; the storage still holds the typed password for its own
    // login.
    EXPECT_EQ(c.Password(), "typed");
    EXPECT_EQ(Prompts.SaveQuestions, 1);

    // Asked again and answered No.
    g_RememberDontSavePw = false;
    Prompts.TickDontAsk = false;
    Prompts.SaveAnswer = mrNo;
    TRemoteServerInfo *fourth = NamedSite();
    TFTPFileStorage d(nullptr, fourth);
    EXPECT_TRUE(d.CheckAndAskPassword());
    EXPECT_EQ(fourth->Password, "");
    EXPECT_TRUE(DontSavePasswords);
    EXPECT_EQ(Prompts.SaveQuestions, 2);
}

TEST_F(FtpStoragePassword, NobodyToAsk)
{
    // Undoes the registration made in SetUp. With an empty password and no one to ask, the check
    // has to report failure.
    SetUserPrompts(nullptr);
    TFTPFileStorage storage(nullptr, NamedSite());
    EXPECT_FALSE(storage.CheckAndAskPassword());
}

} // namespace
