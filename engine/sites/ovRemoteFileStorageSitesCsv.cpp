/*
 * Writes a tree of sites as comma text, one line per site under a header of property names, and
 * adds the sites of such a file to a list. Header and value lines go through the same sorted
 * column indexes, which keeps values under their names. Import follows the file's own header
 * instead, so its columns may stand in another order. Folders are walked on export but get no
 * line, so imported sites all land directly in the given level.
 */
#include "engine/sites/ovRemoteFileStorageSitesCsv.h"

#include "engine/options/ovOptionsCommaText.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"

#include <algorithm>

namespace {

const PersistentClass<TRemoteServerInfo> &published()
{
    return TRemoteServerInfo::Published();
}

// The properties of the header in their order.
const QList<qsizetype> &columnIndexes()
{
    // Built once, on the first call. The entries are positions in the published property list, not
    // column numbers.
    static const QList<qsizetype> indexes = [] {
        QList<qsizetype> result;
        for (qsizetype i = 0; i < published().PropertyCount(); ++i) {
            if (published().HasText(i))
                result.append(i);
        }
        // Upper-case letters, a name that begins another first.
        std::sort(result.begin(), result.end(), [](qsizetype a, qsizetype b) {
            return published().PropertyName(a).toUpper() < published().PropertyName(b).toUpper();
        });
        return result;
    }();
    return indexes;
}

void requireObject(const TRemoteServerInfo *AObject)
{
    if (!AObject)
        throw Exception(QStringLiteral("No data to export."));
}

void appendSiteLines(const TRemoteServers &ALevel, QStringList &ALines)
{
    for (int i = 0; i < ALevel.Count(); ++i) {
        const TRemoteServerInfo *entry = ALevel.Items(i);
        if (entry->IsFolder)
            appendSiteLines(entry->Servers(), ALines);
        else
            AppendCSVLine(entry, ALines);
    }
}

bool isBlankLine(const QString &ALine)
{
    return ALine.trimmed().isEmpty();
}

} // namespace

QStringList SiteCsvColumns()
{
    QStringList names;
    for (const qsizetype index : columnIndexes())
        names.append(published().PropertyName(index));
    return names;
}

void AppendCSVHeader(const TRemoteServerInfo *AObject, QStringList &ALines)
{
    requireObject(AObject);
    // Names hold no separator: joined without quoting.
    ALines.append(SiteCsvColumns().join(u','));
}

void AppendCSVLine(const TRemoteServerInfo *AObject, QStringList &ALines)
{
    requireObject(AObject);
    QStringList values;
    for (const qsizetype index : columnIndexes())
        values.append(published().PropertyText(*AObject, index));
    ALines.append(CommaTextOf(values));
}

QStringList SitesCsvLines(const TRemoteServers &ALevel)
{
    QStringList lines;
    // An empty level passes null, which makes the header step raise "No data to export." before
    // anything is written.
    AppendCSVHeader(ALevel.Count() > 0 ? ALevel.Items(0) : nullptr, lines);
    appendSiteLines(ALevel, lines);
    // Only the header is there: the level has entries, but they are folders without a site at any
    // depth.
    if (lines.size() == 1)
        throw Exception(QStringLiteral("No server description items found in data!"));
    return lines;
}

void WriteSitesCsvFile(const QString &AFileName, const QStringList &ALines)
{
    QByteArray data;
    // The last line ends in a line feed too; on import that yields an empty last piece, which the
    // blank test skips.
    for (const QString &line : ALines)
        data += line.toUtf8() + '\n';
    QString error;
    if (!WriteFileAtomically(AFileName, data, true, &error))
        throw Exception(error);
}

int ImportSitesCsvFile(const QString &AFileName, TRemoteServers &ALevel)
{
    QByteArray data;
    bool exists = false;
    QString error;
    if (!ReadWholeFile(AFileName, data, exists, &error))
        throw Exception(error);
    // A UTF-8 byte order mark left in place would become part of the first column's name, and that
    // column would not be found.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringList lines = QString::fromUtf8(data).split(u'\n');
    // Splitting at the line feed leaves the carriage return of CRLF files behind, where it would
    // cling to the last name or value.
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    while (!lines.isEmpty() && isBlankLine(lines.first()))
        lines.removeFirst();
    if (lines.isEmpty())
        return 0;

    const QStringList header = CommaTextToList(lines.takeFirst());
    QList<qsizetype> properties;
    for (const QString &name : header) {
        const qsizetype index = published().IndexOfProperty(name);
        // An unknown column keeps its place as -1. With a header "A,B" where only B is known, the
        // line "x,22" skips x and still sets B to 22.
        properties.append(index >= 0 && published().HasText(index) ? index : -1);
    }
    int added = 0;
    for (const QString &line : std::as_const(lines)) {
        if (isBlankLine(line))
            continue;
        const QStringList values = CommaTextToList(line);
        // The entry joins the list before its values are set, so each way out that yields no site
        // has to delete it again.
        TRemoteServerInfo *entry = ALevel.Add();
        bool anySet = false;
        try {
            // The shorter list decides: surplus values are ignored, and properties without a value
            // stay as Add made them.
            for (qsizetype i = 0; i < values.size() && i < properties.size(); ++i) {
                if (values[i].isEmpty() || properties[i] < 0)
                    continue;
                published().SetPropertyText(*entry, properties[i], values[i]);
                anySet = true;
            }
        } catch (...) {
            // A site set only in part is no site of the file.
            ALevel.Delete(ALevel.IndexOf(entry));
            // Sites from earlier lines stay in ALevel when a later line raises.
            throw;
        }
        // A line such as ",," is not blank but sets nothing, so it leaves no site and is not
        // counted.
        if (!anySet) {
            ALevel.Delete(ALevel.IndexOf(entry));
            continue;
        }
        entry->UpdateServerID();
        ++added;
    }
    return added;
}
