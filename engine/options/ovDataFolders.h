#pragma once
// The two data folders of the programs and the folders and names derived from them.
//
//   per-user data folder      $ORVO_USER_DATA_DIR, else $XDG_DATA_HOME/Keltrix/ORVO-FTP 10/
//                             ($XDG_DATA_HOME defaults to ~/.local/share), else the documents
//                             folder + "Keltrix/ORVO-FTP 10/", else the program's folder
//   machine-wide data folder  $ORVO_COMMON_DATA_DIR, else /var/lib/Keltrix/ORVO-FTP 10/ when it
//                             exists or can be made, else the program's folder + "Common/"
//   Task Planner folder       the per-user data folder + "TaskPlanner/": the service runs as the
//                             user who owns the tasks and keeps its files there
//
// Every folder name ends in "/". A folder is made with its parents when first asked for and
// remembered once that succeeded; a folder that cannot be made is returned all the same and
// looked up again at the next call.
#include <QString>

/// True when the machine-wide folder exists and a file could be made in it; set by the first
/// successful call of GetCommonDataFolder or GetServersCommonFolder and not revised later.
extern bool CommonFolderWritable;

QString GetUserDataFolder();
/// Also sets CommonFolderWritable on its first successful run.
QString GetCommonDataFolder();
/// The per-user data folder + "ServersLog/"; not created here.
QString GetServersLogFolder();

/// The folders of the sites files: the same names as the two data folders, remembered apart.
/// The machine-wide one, once made, also gets a copy of the program's "orvoftpsrvs.bin" when
/// it holds none.
QString GetServersUserFolder();
QString GetServersCommonFolder();

/// The folder of "tasklist.otl", "taskplanner.ini" and "taskplanner.log".
QString GetTaskPlannerFolder();

/// The folder of the running program, ending in "/".
QString GetProgramFolder();

/// Path with "\" (Backslash) or "/" added unless it already ends in either; an empty Path
/// gives the delimiter alone.
QString IncludeTrailingDelimiter(const QString &Path, bool Backslash);

/// Forgets the remembered folders and CommonFolderWritable, so the next calls look them up
/// again (tests, after they changed the environment).
void ForgetDataFolders();
