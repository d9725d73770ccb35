#pragma once
// The private folder of the programs' sockets and lock files: "OrvoFtp10" in $XDG_RUNTIME_DIR,
// else "/tmp/OrvoFtp10-<uid>". Whoever can reach a socket in it can talk to the program, so it
// must be this user's alone.
#include <QString>

/// The folder, ending in "/", made with mode 0700 when missing. Empty when it cannot be made or
/// when what is there is no folder of this user closed to everyone else (a link, another
/// user's folder, group or other access): someone else may have made it first.
QString GetPrivateRuntimeFolder();
