#pragma once
// Sites in a comma-separated file: a header of the site's published property names (those with
// a text form), then one line of values per site. Passwords stand in it as plain text, so the
// file is written as a secret file. UTF-8 without byte-order mark; a mark is ignored on reading.
#include <QStringList>

class TRemoteServerInfo;
class TRemoteServers;

/// The property names of the header: the published properties of a site whose kind has a text
/// form, sorted by name with letters compared as upper case.
QStringList SiteCsvColumns();

/// Add the header line, or the value line of one site; "No data to export." without a site.
void AppendCSVHeader(const TRemoteServerInfo *AObject, QStringList &ALines);
void AppendCSVLine(const TRemoteServerInfo *AObject, QStringList &ALines);

/// The header and a line for every site (no folder) of ALevel, folders descended in item order;
/// raises "No data to export." for a level without any entry and "No server description items
/// found in data!" when it holds no site.
QStringList SitesCsvLines(const TRemoteServers &ALevel);
/// Writes the lines, each ended by a line break, replacing the file atomically with mode 0600;
/// raises with the reason on failure, leaving an older file as it was.
void WriteSitesCsvFile(const QString &AFileName, const QStringList &ALines);

/// Adds one site per value line of the file at the end of ALevel, each with new ServerIDs; a
/// line that sets nothing adds nothing. A missing file or one of blank lines adds nothing.
/// A value that is not one of its property (no number, a number out of range, an unknown name)
/// or a read error raises; the sites of the lines before stay. Answers the number of sites added.
int ImportSitesCsvFile(const QString &AFileName, TRemoteServers &ALevel);
