#pragma once
// Whether a text transfer needs its line ends changed. This system ends its lines with LF; so
// does a server whose SYST answer says UNIX, or whose listings are in the Unix format. Between
// two such systems ASCII mode only risks a change (a server that keeps what the client sends
// stores CR LF), so the automatic rule's text goes binary.
#include <QString>

class TRemoteServerInfo;

/// ASystemDesc: the server's answer to SYST (with or without its code), empty when unknown.
/// ASite: the site, whose fixed or remembered listing format counts; may be null.
bool ServerEndsLinesWithLF(const QString &ASystemDesc, const TRemoteServerInfo *ASite);
