#pragma once
// The private folder of the programs' sockets and lock files: "OrvoFtp10" in $XDG_RUNTIME_DIR,
// else "Keltrix/ORVO-FTP 10/run" in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache),
// never a shared folder such as /tmp where another user could make it first. Whoever can reach a
// socket in it can talk to the program, so it must be this user's alone.
#include <QString>

/// The folder, ending in "/", made with mode 0700 when missing (its parents as usual). Empty when
/// there is no place for it (no runtime folder and no home), when it cannot be made, or when what
/// is there is no folder of this user closed to everyone else (a link, another user's folder,
/// group or other access).
QString GetPrivateRuntimeFolder();
