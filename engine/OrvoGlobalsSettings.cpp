/*
 * Defines the program's settings as plain globals and puts them back to their defaults on request.
 * One list macro gives each setting's type, variable and default, and it is expanded twice here:
 * once to define the variables and once, in ResetSettingsToDefaults, to assign the defaults again,
 * so the two cannot drift apart. The defaults of the extension lists come from functions that
 * split a comma-separated text. The globals are shared by the whole process and no lock guards
 * them here, so code that changes them has to know which threads may be reading.
 */
#include "engine/OrvoGlobalsSettings.h"

// Every setting with its built-in default, once: the definitions and the reset both come from
// this list.
#define ORVO_SETTINGS(X)                                                                              \
    X(int, ActiveLanguage, 1)                                                                         \
    X(int, g_MaxThreadsCount, 3)                                                                      \
    X(bool, g_PreserveTimeDown, true)                                                                 \
    X(bool, g_PreserveTimeUp, false)                                                                  \
    X(int, g_RetryAmount, 5)                                                                          \
    X(int, g_TimeOutOnError, 10)                                                                      \
    X(int, g_TimeOut, 30)                                                                             \
    X(bool, g_DelCompleted, true)                                                                     \
    X(bool, g_UseMultiConnections, true)                                                              \
    X(bool, g_UseMultipartDownload, false)                                                            \
    X(int, g_MultipartSize, 10)                                                                       \
    X(int, g_MultipartCount, 2)                                                                       \
    X(bool, g_AutoResume, true)                                                                       \
    X(quint8, g_DefaultCompression, 0)                                                                \
    X(bool, g_HidePassword, true)                                                                     \
    X(bool, g_HighlightLog, true)                                                                     \
    X(bool, g_Reanimate, true)                                                                        \
    X(bool, g_MonitorClipboard, false)                                                                \
    X(QString, g_QuickViewFolder, QString())                                                          \
    X(int, g_MaxQuickViewFolderSize, 1000)                                                            \
    X(bool, g_TransferOnlyNewFiles, true)                                                             \
    X(QString, g_DefEmail, QStringLiteral("guest@orvo-ftp.com"))                                      \
    X(int, g_NumOfConn, 1)                                                                            \
    X(int, g_NumOfTransf, 3)                                                                          \
    X(int, g_WaitSecs, 10)                                                                            \
    X(int, g_SimultTransf, 5)                                                                         \
    X(bool, g_UseInternalViewer, true)                                                                \
    X(QString, g_DefaultPort, QStringLiteral("21"))                                                   \
    X(bool, g_EnabledDragDirs, false)                                                                 \
    X(bool, g_DelNonEmptyFolder, true)                                                                \
    X(int, g_DoubleClickAction, 2)                                                                    \
    X(bool, g_ReadFullOnConnect, false)                                                               \
    X(bool, g_DontPlaySounds, true)                                                                   \
    X(bool, g_PassiveDefault, true)                                                                   \
    X(bool, g_UseSlashOnConnect, false)                                                               \
    X(int, g_HTTPConnectionType, 0)                                                                   \
    X(QString, g_HttpProxyServer, QString())                                                          \
    X(QString, g_HttpProxyPort, QString())                                                            \
    X(QString, g_HttpProxyUser, QString())                                                            \
    X(QString, g_HttpProxyPassword, QString())                                                        \
    X(int, g_FTPConnectionType, 0)                                                                    \
    X(QString, g_FTPProxyServer, QString())                                                           \
    X(QString, g_FTPProxyPort, QString())                                                             \
    X(QString, g_FTPProxyUser, QString())                                                             \
    X(QString, g_FTPProxyPassword, QString())                                                         \
    X(bool, g_HTMLHighlighting, true)                                                                 \
    X(int, g_IconSize, 1)                                                                             \
    X(bool, g_SimpleLog, false)                                                                       \
    X(bool, g_ShowSFTPInfo, true)                                                                     \
    X(bool, g_DialupDial, false)                                                                      \
    X(bool, g_DialupHangUp, false)                                                                    \
    X(bool, g_UsePortRange, false)                                                                    \
    X(int, g_MinPortRange, 0)                                                                         \
    X(int, g_MaxPortRange, 0)                                                                         \
    X(bool, g_RememberCommandLine, false)                                                             \
    X(bool, g_DoXCRC, false)                                                                          \
    X(bool, g_LimitTransferSpeed, false)                                                              \
    X(int, g_UploadSpeedLimit, 0)                                                                     \
    X(int, g_DownloadSpeedLimit, 0)                                                                   \
    X(bool, g_SingleConnection, false)                                                                \
    X(QStringList, g_ASCIIExtensions, DefaultASCIIExtensions())                                       \
    X(QString, g_Theme, QStringLiteral("Default"))                                                    \
    X(int, g_RefreshTime, 60)                                                                         \
    X(int, g_StartMode, 0)                                                                            \
    X(int, g_DefaultDownload, 0)                                                                      \
    X(int, g_DefaultUpload, 0)                                                                        \
    X(QString, g_LastExpDir, QString())                                                               \
    X(TFilesFilter, g_FilterLocal, TFilesFilter())                                                    \
    X(TFilesFilter, g_FilterRemote, TFilesFilter())                                                   \
    X(bool, g_DeleteToRecycle, false)                                                                 \
    X(bool, g_HidePasswordInprompt, true)                                                             \
    X(int, g_EncMethod, 0)                                                                            \
    X(int, g_LastEncMethod, 0)                                                                        \
    X(QString, g_EncPW, QString())                                                                    \
    X(bool, g_RememberDontSavePw, false)                                                              \
    X(QString, g_TasksFile, QString())                                                                \
    X(QString, g_LastFTP, QString())                                                                  \
    X(bool, g_HC_Spaces, true)                                                                        \
    X(bool, g_HC_Returns, false)                                                                      \
    X(bool, g_HC_Tabs, true)                                                                          \
    X(QStringList, g_KnownOptimizeExtensions, DefaultKnownOptimizeExtensions())                       \
    X(QStringList, g_OptimizeExtensions, DefaultOptimizeExtensions())                                 \
    X(bool, g_DisplayNumerical, false)                                                                \
    X(bool, g_NoExtASCII, true)                                                                       \
    X(bool, g_DotFileASCII, true)                                                                     \
    X(quint8, g_TransferMode, 0)                                                                      \
    X(int, g_LastCheck, 0)                                                                            \
    X(int, g_UpdateInterval, 1)                                                                       \
    X(int, g_UpdateMode, 0)                                                                           \
    X(bool, DontSavePasswords, true)

// Turns one list entry into a definition: X(int, g_RetryAmount, 5) becomes "int g_RetryAmount =
// 5;". The preprocessor splits the entry at commas outside parentheses, so a type such as a map
// with two template arguments needs an alias first, while commas inside a call's parentheses or a
// string literal do no harm.
#define ORVO_DEFINE_SETTING(type, name, value) type name = value;
// Plain numbers and flags get their values before any code runs, but strings, lists and filters
// may be constructed during program start, in the order of the list. The language fixes no such
// order between source files, so a static initialiser elsewhere must not rely on g_ASCIIExtensions
// or another of these objects being ready. Other files also need an extern declaration with
// exactly the type given in the list.
ORVO_SETTINGS(ORVO_DEFINE_SETTING)
#undef ORVO_DEFINE_SETTING

bool &DontSaveProfileChanges = DontSavePasswords;

// The default of g_ASCIIExtensions, which UseBinaryMode searches when g_TransferMode is neither 1
// nor 2. A listed extension means a text transfer, an unlisted one a binary transfer: "notes.TXT"
// is looked up as ".txt", is found and goes as text, while ".jpg" is not in the list and goes as
// binary. Adding an entry therefore changes how such files are transferred for everyone who still
// has the default list.
QStringList DefaultASCIIExtensions()
{
    // The compiler joins the pieces into one text before the split, so each piece but the last
    // must end with a comma; without it ".hpp" and ".htm" would merge into the single entry
    // ".hpp.htm". Entries keep their leading dot, and no blanks may follow the commas, since the
    // split does not trim. A comma at the very end would add an empty entry, and UseBinaryMode
    // would then send names without an extension as text even with g_NoExtASCII off.
    return QStringLiteral(".am,.asp,.aspx,.bat,.c,.cfm,.cgi,.conf,.cpp,.css,.dhtml,.diz,.h,.hpp,"
                          ".htm,.html,.in,.inc,.java,.js,.jsp,.lua,.m4,.mak,.md5,.nfo,.nsi,.pas,"
                          ".patch,.phtml,.php,.php4,.php5,.pl,.po,.py,.qmail,.sh,.shtml,.sql,.svg,"
                          ".tcl,.tpl,.txt,.vbs,.xhtml,.xml,.xrc")
        .split(QLatin1Char(','));
}

// The default of g_KnownOptimizeExtensions, the wider of the two optimize lists: it has eleven
// entries, among them the six that DefaultOptimizeExtensions returns.
QStringList DefaultKnownOptimizeExtensions()
{
    return QStringLiteral(".asp,.aspx,.css,.dhtml,.htm,.html,.js,.php,.php3,.xhtml,.xml").split(QLatin1Char(','));
}

// The default of g_OptimizeExtensions. It leaves out five of the known extensions, ".asp",
// ".aspx", ".js", ".php" and ".php3", so those are known but not in the list at first. An
// extension added here should be added to the known list too if this is to stay a subset.
QStringList DefaultOptimizeExtensions()
{
    return QStringLiteral(".css,.dhtml,.htm,.html,.xhtml,.xml").split(QLatin1Char(','));
}

// Resets more than the options a user would think of: remembered values such as g_LastFTP,
// g_LastExpDir and g_TasksFile are in the list as well and become empty. The globals are assigned
// one after another, so a thread reading them meanwhile could meet a mix of old and new values; a
// snapshot taken earlier with TSettingsValue::FromGlobals keeps what it copied. Only memory
// changes here, nothing is written to disk.
void ResetSettingsToDefaults()
{
// Leaves the type out on purpose: with it, each line would declare a local variable that hides the
// global, and the reset would compile but change nothing.
#define ORVO_RESET_SETTING(type, name, value) name = value;
    // Default expressions are evaluated afresh, so the extension lists are rebuilt and replaced as
    // a whole, dropping added entries. DontSaveProfileChanges needs no entry of its own, because
    // it is a reference to DontSavePasswords and follows it.
    ORVO_SETTINGS(ORVO_RESET_SETTING)
#undef ORVO_RESET_SETTING
}
