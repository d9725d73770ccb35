#pragma once
// The program settings: globals named exactly like the registry values that store them, holding
// their built-in defaults until LoadOptions (ovOptions.h) replaces them. Only the GUI thread
// changes them; worker and task threads read them. The service never loads them, so there the
// defaults apply.
#include "engine/globals/OrvoGlobalsFilesFilter.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

/// The user-interface language: 1 English, 2 German, 3 French, 4 Spanish, higher numbers further
/// languages. Stored as "ActiveLanguage" and as "Language" of the Task Planner settings.
extern int ActiveLanguage;

// Section "Settings".
extern int g_MaxThreadsCount;
extern bool g_PreserveTimeDown;
extern bool g_PreserveTimeUp;
extern int g_RetryAmount;
extern int g_TimeOutOnError;          // seconds
extern int g_TimeOut;                 // seconds
extern bool g_DelCompleted;
extern bool g_UseMultiConnections;
extern bool g_UseMultipartDownload;
extern int g_MultipartSize;           // MiB
extern int g_MultipartCount;
extern bool g_AutoResume;
extern quint8 g_DefaultCompression;   // 0 ".zip", 1 ".gz", 2 ".tar", 3 ".tar.gz", 4 ".cab"
extern bool g_HidePassword;
extern bool g_HighlightLog;
extern bool g_Reanimate;
extern bool g_MonitorClipboard;
extern QString g_QuickViewFolder;
extern int g_MaxQuickViewFolderSize;  // MiB
extern bool g_TransferOnlyNewFiles;
extern QString g_DefEmail;
extern int g_NumOfConn;
extern int g_NumOfTransf;
extern int g_WaitSecs;
extern int g_SimultTransf;
extern bool g_UseInternalViewer;
extern QString g_DefaultPort;
extern bool g_EnabledDragDirs;
extern bool g_DelNonEmptyFolder;
extern int g_DoubleClickAction;       // 0 transfer, 1 Quick View, 2 nothing
extern bool g_ReadFullOnConnect;
extern bool g_DontPlaySounds;
extern bool g_PassiveDefault;
extern bool g_UseSlashOnConnect;
extern int g_HTTPConnectionType;      // 0 direct, 1 HTTP proxy, 2 SOCKS 4, 3 SOCKS 4A, 4 SOCKS 5
extern QString g_HttpProxyServer;
extern QString g_HttpProxyPort;
extern QString g_HttpProxyUser;
extern QString g_HttpProxyPassword;   // plain in memory, enciphered when stored
extern int g_FTPConnectionType;       // 0 direct, 1 FTP proxy, 2 SOCKS 4, 3 SOCKS 4A, 4 SOCKS 5
extern QString g_FTPProxyServer;
extern QString g_FTPProxyPort;
extern QString g_FTPProxyUser;
extern QString g_FTPProxyPassword;    // plain in memory, enciphered when stored
extern bool g_HTMLHighlighting;
extern int g_IconSize;                // 0 small, 1 medium, 2 large
extern bool g_SimpleLog;
extern bool g_ShowSFTPInfo;
extern bool g_DialupDial;
extern bool g_DialupHangUp;
extern bool g_UsePortRange;
extern int g_MinPortRange;
extern int g_MaxPortRange;
extern bool g_RememberCommandLine;
extern bool g_DoXCRC;
extern bool g_LimitTransferSpeed;
extern int g_UploadSpeedLimit;        // KB/s
extern int g_DownloadSpeedLimit;      // KB/s
extern bool g_SingleConnection;
extern QStringList g_ASCIIExtensions; // lower case, with the leading dot
extern QString g_Theme;
extern int g_RefreshTime;             // seconds
extern int g_StartMode;               // 0 normal, 1 reopen last connections, 2 Connect dialog
extern int g_DefaultDownload;         // 0 ask, else an action code 161 to 167
extern int g_DefaultUpload;

// Section "Last Values".
extern QString g_LastExpDir;
extern TFilesFilter g_FilterLocal;
extern TFilesFilter g_FilterRemote;
extern bool g_DeleteToRecycle;
extern bool g_HidePasswordInprompt;
extern int g_EncMethod;
extern int g_LastEncMethod;
extern QString g_EncPW;               // enciphered by EncryptText, in memory too
extern bool g_RememberDontSavePw;
extern QString g_TasksFile;
extern QString g_LastFTP;

// Section "Settings", read after "Last Values".
extern bool g_HC_Spaces;
extern bool g_HC_Returns;
extern bool g_HC_Tabs;
extern QStringList g_KnownOptimizeExtensions;
extern QStringList g_OptimizeExtensions;
extern bool g_DisplayNumerical;
extern bool g_NoExtASCII;
extern bool g_DotFileASCII;
extern quint8 g_TransferMode;         // 0 automatic, 1 binary, 2 ASCII
extern int g_LastCheck;               // read, never written
extern int g_UpdateInterval;          // read, never written
extern int g_UpdateMode;              // read, never written

/// The answer, in this run, not to save a typed password in the site profile. Never stored.
extern bool DontSavePasswords;
/// The same answer as the connection-error dialog sees it: True means corrections made while
/// connecting stay out of the site profile.
extern bool &DontSaveProfileChanges;

/// The built-in defaults of the three extension lists.
QStringList DefaultASCIIExtensions();
QStringList DefaultKnownOptimizeExtensions();
QStringList DefaultOptimizeExtensions();

/// Puts every global of this header back to its built-in default (tests).
void ResetSettingsToDefaults();
