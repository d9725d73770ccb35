/*
 * Reads four kinds of MVS listing: the data set catalogue, the members of a partitioned data set,
 * and two forms of the JES job list. The first two are recognised by the order of their column
 * titles and parsed line by line. The job lists check the first line themselves and also run over
 * the whole listing, because they must handle a "no jobs" reply or lines of detail that are not
 * jobs. For a job the file name is its job id, and its state goes through one shared word table.
 */
#include "ftp/listing/IdFTPListParseMVS.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

#include <iterator>

namespace {

// A status word of a job line (exact case); any other word leaves the status as it was.
void applyJobStatus(QStringView word, TIdJESJobStatus &status)
{
    if (word == u"INPUT")
        status = IdJESReceived;
    else if (word == u"HELD")
        status = IdJESHold;
    else if (word == u"ACTIVE")
        status = IdJESRunning;
    else if (word == u"OUTPUT")
        status = IdJESOuptutAvailable;
}

bool isJobStatusWord(QStringView word)
{
    return word == u"INPUT" || word == u"HELD" || word == u"ACTIVE" || word == u"OUTPUT";
}

// The data set name: between quotes when the line ends with a quote, else the last word.
QString dataSetNameOf(const QString &line)
{
    if (line.endsWith(u'\'')) {
        // For 'USER.DATA' in quotes the text between the first and the last quote is returned. A
        // line whose only quote is its last character has the two at the same place and gives an
        // empty name.
        const qsizetype open = IndexOfChar(line, u'\'');
        const qsizetype close = line.size() - 1;
        return close > open ? line.mid(open + 1, close - open - 1) : QString();
    }
    // Without a blank the search gives -1, so the cut starts at 0 and the whole line is the name.
    return line.mid(line.lastIndexOf(u' ') + 1);
}

} // namespace

TIdMVSFTPListItem::TIdMVSFTPListItem()
{
    // The catalogue shows extents and tracks but no size in bytes.
    FSizeAvail = false;
}

// ---- Data set catalogue -------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPMVS::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdMVSFTPListItem>();
}

QString TIdFTPLPMVS::GetIdent() const
{
    return QStringLiteral("MVS");
}

bool TIdFTPLPMVS::IsHeaderLine(const QString &line) const
{
    const qsizetype volume = line.indexOf(u"Volume");
    if (volume < 0)
        return false;
    // The date column may be titled "Referred" or "Date"; the first is preferred when both occur.
    const qsizetype referred = line.indexOf(u"Referred");
    const qsizetype positions[] = {
        volume,
        line.indexOf(u"Unit"),
        referred >= 0 ? referred : line.indexOf(u"Date"),
        line.indexOf(u"Ext"),
        line.indexOf(u"Used"),
        line.indexOf(u"Lrecl"),
        line.indexOf(u"BlkSz"),
        line.indexOf(u"Dsorg"),
        line.indexOf(u"Dsname"),
    };
    // Each title must stand to the right of the one before it. A title that is absent has position
    // -1 and fails the same test, so no separate check is needed.
    for (size_t i = 1; i < std::size(positions); ++i)
        if (positions[i] <= positions[i - 1])
            return false;
    return true;
}

bool TIdFTPLPMVS::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *mvs = dynamic_cast<TIdMVSFTPListItem *>(&item);
    const QString &data = item.Data();
    // Both flags start as unavailable; the date is switched on below only when one has been read.
    item.SetModifiedAvail(false);
    item.SetSizeAvail(false);
    // The first word decides how much of the line can be read. Migrated sets, pseudo directories
    // and error lines have no columns, so for them only the name is taken.
    const bool migrated = StartsText(data, u"Migrated") || StartsText(data, u"MIGRAT");
    const bool pseudoDirectory = StartsText(data, u"Pseudo Directory");
    if (migrated && mvs)
        mvs->SetMigrated(true);
    if (pseudoDirectory)
        item.SetItemType(ditDirectory);

    if (!migrated && !pseudoDirectory && !StartsText(data, u"Error")) {
        QStringList words = SplitWords(data);
        // Words are numbered from 1, as the columns are, and a missing one reads as empty. The
        // list is captured by reference, so calls after the insertion below see the shifted words.
        auto word = [&](qsizetype number) { return number <= words.size() ? words[number - 1] : QString(); };
        if (mvs) {
            mvs->SetVolume(word(1));
            mvs->SetUnits(word(2));
        }
        // The third word counts as a date only if it starts with a digit; otherwise the modified
        // date stays unavailable.
        if (words.size() >= 3 && IsDigit(words[2][0])) {
            // A date run into the extents count: 2004/01/1512
            if (words[2].size() > 10) {
                // The tail must be copied before the word is shortened: "2004/01/1512" becomes
                // "2004/01/15" and a new fourth word "12".
                words.insert(3, words[2].mid(10));
                words[2].truncate(10);
            }
            item.SetModifiedDate(ReadSlashedDate(words[2]));
            item.SetModifiedAvail(true);
        }
        if (mvs) {
            // This must come after the split above. Before it, word 4 would be the tracks, and
            // every later column would be off by one.
            mvs->SetNumberExtents(ListStrToIntDef(word(4), 0));
            mvs->SetNumberTracks(ListStrToIntDef(word(5), 0));
            mvs->SetRecFormat(word(6));
            mvs->SetRecLength(ListStrToIntDef(word(7), 0));
            mvs->SetBlockSize(ListStrToIntDef(word(8), 0));
        }
        // The organisation is the ninth word. On a shorter line the item type stays as it was.
        if (words.size() >= 9) {
            const QString org = words[8];
            if (mvs)
                mvs->SetOrg(org);
            // A partitioned data set holds members, so it is listed as a directory; any other
            // organisation is a file.
            item.SetItemType(org == u"PO" || org == u"PO-E" ? ditDirectory : ditFile);
        }
    }
    // The name is taken from the whole line, not from a numbered column, so lines without columns
    // get theirs as well.
    item.SetFileName(dataSetNameOf(data));
    return true;
}

// ---- Members of a partitioned data set ----------------------------------------------------

QString TIdFTPLPMVSPartitionedDataSet::GetIdent() const
{
    return QStringLiteral("MVS:  Partitioned Data Set");
}

bool TIdFTPLPMVSPartitionedDataSet::IsHeaderLine(const QString &line) const
{
    const qsizetype name = line.indexOf(u"Name");
    // A missing "Size" has position -1 and so fails the comparison.
    return name >= 0 && name < line.indexOf(u"Size");
}

bool TIdFTPLPMVSPartitionedDataSet::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    // A member without dates, with only a few words on its line, keeps these settings and just
    // gets its name.
    item.SetModifiedAvail(false);
    item.SetSizeAvail(false);
    const QStringList words = SplitWords(item.Data());
    if (!words.isEmpty())
        item.SetFileName(words[0]);
    // Name, version, created, changed date and time, ...: the changed date is word 4.
    if (words.size() > 7 && IsDigit(words[3][0]) && words[3].contains(u'/')) {
        // Words count from 0 here, so the changed date is index 3 and its time index 4. The
        // condition wants at least eight words, a leading digit and a slash, so other text is not
        // handed to the date reader.
        item.SetModifiedDate(ComposeDateTime(ReadSlashedDate(words[3]), ReadClockTime(words[4])));
        item.SetModifiedAvail(true);
    }
    return true;
}

// ---- JES job list, first form -------------------------------------------------------------

TIdFTPListItem *TIdFTPLPMVSJESInterface1::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdMVSJESFTPListItem>();
}

QString TIdFTPLPMVSJESInterface1::GetIdent() const
{
    return QStringLiteral("MVS:  JES Queue Interface 1");
}

bool TIdFTPLPMVSJESInterface1::IsNoJobsLine(const QString &line) const
{
    // The reply must match exactly, including case.
    return line == u"No jobs found on JES queue";
}

bool TIdFTPLPMVSJESInterface1::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    TIdWordViews words;
    SplitWordViews(listing[0], words);
    // The status is the third word. A fourth word, if there is one, must be a number or start with
    // "-"; this tells a job line from other text that happens to have a status word there.
    if (words.size() >= 3 && isJobStatusWord(words[2])
        && (words.size() == 3 || IsNumericText(words[3]) || words[3].startsWith(u'-')))
        return true;
    // An empty queue is still a valid listing of this kind.
    return IsNoJobsLine(listing[0]);
}

bool TIdFTPLPMVSJESInterface1::ParseListing(const QStringList &listing, TIdFTPListItems &items) const
{
    // The reply is not a job, so the listing succeeds without adding an entry.
    if (!listing.isEmpty() && IsNoJobsLine(listing[0]))
        return true;
    // An empty line is no job: an entry without a name would stand for the folder itself.
    TIdListingLineReader reader(*this);
    for (const QString &line : listing)
        if (!line.isEmpty())
            reader.Parse(*MakeEntry(line, items));
    return reader.Finish();
}

bool TIdFTPLPMVSJESInterface1::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *job = dynamic_cast<TIdMVSJESFTPListItem *>(&item);
    item.SetModifiedAvail(false);
    item.SetSizeAvail(false);
    const QString data = item.Data();
    QStringView rest = data;
    // The first word is the job name. It is stored below as the owner, since the file name is
    // taken by the job id.
    const QStringView jobName = CutView(rest);
    item.SetFileName(NextWordView(rest).toString()); // the job id
    const QStringView status = NextWordView(rest);
    // A fourth word that is missing or is not a number, such as dashes, counts as 0 spool files.
    const int spoolFiles = ListStrToIntDef(NextWordView(rest), 0);
    if (job) {
        job->SetOwnerName(jobName.toString());
        // The current status is read first because the helper changes it only for a word it knows;
        // an unknown word then writes back the old value.
        TIdJESJobStatus jobStatus = job->JobStatus();
        applyJobStatus(status, jobStatus);
        job->SetJobStatus(jobStatus);
        job->SetJobSpoolFiles(spoolFiles);
    }
    return true;
}

// ---- JES job list, second form ------------------------------------------------------------

TIdFTPListItem *TIdFTPLPMVSJESInterface2::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdMVSJESIntF2FTPListItem>();
}

QString TIdFTPLPMVSJESInterface2::GetIdent() const
{
    return QStringLiteral("MVS:  JES Queue Interface 2");
}

bool TIdFTPLPMVSJESInterface2::IsJobListHeader(const QString &line) const
{
    // The comparison covers the spacing too, as the line parser relies on these column positions.
    return line == u"JOBNAME  JOBID    OWNER    STATUS CLASS";
}

bool TIdFTPLPMVSJESInterface2::CheckListing(const QStringList &listing, const QString &, bool) const
{
    return !listing.isEmpty() && IsJobListHeader(listing[0]);
}

bool TIdFTPLPMVSJESInterface2::ParseListing(const QStringList &listing, TIdFTPListItems &items) const
{
    // The title line is skipped if it is there, so a listing without it is still read from its
    // first line.
    const qsizetype first = !listing.isEmpty() && IsJobListHeader(listing[0]) ? 1 : 0;
    TIdListingLineReader reader(*this);
    bool details = false;
    for (qsizetype i = first; i < listing.size(); ++i) {
        const QString &line = listing[i];
        // Once the dashed line has been seen this stays true to the end, so each later line, even
        // an empty one, is added to the last job as it stands and is never parsed as a job.
        if (details) {
            // With no entry to attach it to, a detail line is dropped.
            if (items.Count() > 0)
                if (auto *job = dynamic_cast<TIdMVSJESIntF2FTPListItem *>(items[items.Count() - 1]))
                    job->Details().append(line);
        } else if (line == u"--------") {
            details = true;
        } else if (!line.isEmpty()) { // no nameless jobs
            reader.Parse(*MakeEntry(line, items));
        }
    }
    return reader.Finish();
}

bool TIdFTPLPMVSJESInterface2::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *job = dynamic_cast<TIdMVSJESIntF2FTPListItem *>(&item);
    const QString &data = item.Data();
    item.SetModifiedAvail(false);
    item.SetSizeAvail(false);
    // The positions follow the title line: JOBNAME starts at 0, JOBID at 9, OWNER at 18, STATUS at
    // 27 and CLASS at 34. Fixed cuts are used because a blank column would shift words split at
    // blanks.
    item.SetFileName(Trim(data.mid(9, 8))); // the job id
    QString owner = Trim(data.mid(18, 7));
    // A field filled with a rule instead of a name means that there is no owner.
    if (IsRuleLine(owner))
        owner.clear();
    const QString status = Trim(data.mid(27, 7));

    // "RC=0000 3 spool files": the number before " spool".
    const QString rest = Trim(data.mid(34));
    int spoolFiles = 0;
    const qsizetype spool = rest.indexOf(u" spool");
    if (spool >= 0) {
        // The scan runs back from the found text to the blank before the number. In "RC=0000 3
        // spool files" it is found at 9, the start moves to 8, and the one character cut there is
        // "3". Without this text the count stays 0.
        qsizetype start = spool;
        while (start > 0 && rest[start - 1] != u' ')
            --start;
        spoolFiles = ListStrToIntDef(QStringView(rest).mid(start, spool - start), 0);
    }
    if (job) {
        job->SetOwnerName(owner);
        // As in the first form, a status word that is not known leaves the entry's status
        // unchanged.
        TIdJESJobStatus jobStatus = job->JobStatus();
        applyJobStatus(status, jobStatus);
        job->SetJobStatus(jobStatus);
        job->SetJobSpoolFiles(spoolFiles);
    }
    return true;
}
