#pragma once
// Script pieces for the scripted FTP server when a client command lists folders: the login, and
// one listing of a folder that is sent or refused.
#include "tests/support/TestText.h"

#include <QString>

inline const char kFakeFtpLogin[] = "send 220 fake\nexpect USER u\nsend 331 pass\nexpect PASS p\nsend 230 in\n"
                                    "expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 UNIX Type: L8\n";

/// The commands of one listing of AFolder up to its LIST; AThen follows (the data, or a refusal).
inline QString FakeListingOf(const char *AFolder, const QString &AThen)
{
    const QString folder = Q(AFolder);
    return Q("expect-re CWD ") + folder + Q("/?\nsend 250 ok\nexpect PWD\nsend 257 \"")
           + (folder.isEmpty() ? Q("/") : folder)
           + Q("\"\nexpect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\nexpect-re LIST.*\n") + AThen;
}

/// A listing of AFolder that sends ALines (escaped "\r\n" line ends).
inline QString FakeListed(const char *AFolder, const char *ALines)
{
    return FakeListingOf(AFolder, Q("data-accept\nsend 150 listing\ndata-send ") + Q(ALines)
                                      + Q("\ndata-close\nsend 226 done\n"));
}

/// A listing of AFolder whose LIST gets AReply.
inline QString FakeNotListed(const char *AFolder, const char *AReply = "425 Can't open data connection.")
{
    return FakeListingOf(AFolder, Q("send ") + Q(AReply) + Q("\n"));
}
