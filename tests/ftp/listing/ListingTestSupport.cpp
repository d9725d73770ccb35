/*
 * Reads the case files of the listing tests into ListingCase records and turns parsed entries back
 * into text that can be compared with them. LoadListingCases goes through each .lst file line by
 * line: directives before the first case fill a defaults record, each "==" line copies it, and the
 * lines after that change only the copy. Clock() then builds the frozen clock of a case from its
 * moment and zone. EntryField finds a field by trying the entry classes one after another with
 * dynamic_cast, and asks SmallServerField last. Mistakes in a case file are thrown as
 * std::runtime_error with file and line.
 */
#include "ListingTestSupport.h"

#include "ftp/listing/IdFTPListParseBullGCOS8.h"
#include "ftp/listing/IdFTPListParseDistinctTCPIP.h"
#include "ftp/listing/IdFTPListParseEPLF.h"
#include "ftp/listing/IdFTPListParseIEFTPGateway.h"
#include "ftp/listing/IdFTPListParseMPEiX.h"
#include "ftp/listing/IdFTPListParseMVS.h"
#include "ftp/listing/IdFTPListParseMicrowareOS9.h"
#include "ftp/listing/IdFTPListParseMusic.h"
#include "ftp/listing/IdFTPListParseStercomOS390Exp.h"
#include "ftp/listing/IdFTPListParseStercomUnixEnt.h"
#include "ftp/listing/IdFTPListParseStratusVOS.h"
#include "ftp/listing/IdFTPListParseSuperTCP.h"
#include "ftp/listing/IdFTPListParseTSXPlus.h"
#include "ftp/listing/IdFTPListParseTandemGuardian.h"
#include "ftp/listing/IdFTPListParseUnisysClearPath.h"
#include "ftp/listing/IdFTPListParseUnix.h"
#include "ftp/listing/IdFTPListParseVM.h"
#include "ftp/listing/IdFTPListParseVMS.h"
#include "ftp/listing/IdFTPListParseVSE.h"
#include "ftp/listing/IdFTPListParseXecomMicroRTOS.h"

#include <QDir>
#include <optional>
#include <QFile>
#include <stdexcept>

// FNow is computed once, from the date and time as written, and Now() returns that value on each
// call. The zone plays no part here; it is used only by the two conversions below.
TestListingClock::TestListingClock(const QDate &date, const QTime &time, const QTimeZone &zone)
    : FZone(zone), FNow(QDateTimeToDateTime(QDateTime(date, time)))
{
}

// Reads the value as wall-clock time in FZone, whatever zone the test machine runs in. With
// Europe/Berlin, 15:00 on 12 December 2025 becomes 14:00.
TDateTime TestListingClock::LocalToUTC(TDateTime local) const
{
    const QDateTime wall = DateTimeToQDateTime(local);
    // Only the date and time of the decoded value are reused. Building a new QDateTime in FZone
    // gives them their zone, and toUTC then applies the offset valid on that date, summer time
    // included.
    return QDateTimeToDateTime(QDateTime(wall.date(), wall.time(), FZone).toUTC());
}

TDateTime TestListingClock::UTCToLocal(TDateTime utc) const
{
    // Decoding with Qt::UTC marks the value as a UTC moment before toTimeZone shifts it. Without
    // that mark the machine's own zone would enter the result.
    return QDateTimeToDateTime(DateTimeToQDateTime(utc, Qt::UTC).toTimeZone(FZone));
}

QString ListingCase::Where() const
{
    return QStringLiteral("%1:%2 %3").arg(File).arg(Line).arg(Name);
}

// Returns a clock by value. ListingClockScope passes on only a pointer, so the caller has to keep
// the clock in a variable that outlives the scope. The zone name was already checked when its
// directive was read.
TestListingClock ListingCase::Clock() const
{
    return TestListingClock(NowDate, NowTime, QTimeZone(Zone.toUtf8()));
}

namespace {

[[noreturn]] void fail(const QString &file, int line, const QString &what)
{
    throw std::runtime_error(QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what).toStdString());
}

// key=value pairs; values in double quotes may hold blanks.
QMap<QString, QString> parseFields(const QString &text, const QString &file, int line)
{
    QMap<QString, QString> fields;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i] == u' ')
            ++i;
        // Blanks at the end of the line bring the loop here, where no further field is expected.
        if (i == n)
            break;
        // The key is all the text up to the next '=', so the check below fails only when no '=' is
        // left in the rest of the line.
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            fail(file, line, QStringLiteral("field without '='"));
        const QString key = text.mid(i, eq - i);
        i = eq + 1;
        QString value;
        // A quote opens a quoted value only directly after the '='. In name="a b" size=5 the name
        // is a b; a quote further inside an unquoted value is kept as an ordinary character.
        if (i < n && text[i] == u'"') {
            ++i;
            while (i < n && text[i] != u'"') {
                if (text[i] == u'\\' && i + 1 < n)
                    ++i;
                value += text[i++];
            }
            if (i == n)
                fail(file, line, QStringLiteral("unterminated quote"));
            ++i;
        } else {
            // An unquoted value ends at the first blank. A key with nothing after its '=' is still
            // stored, with an empty value, so it counts as a given field.
            while (i < n && text[i] != u' ')
                value += text[i++];
        }
        // A key given twice keeps its last value, because insert replaces an existing one.
        fields.insert(key, value);
    }
    return fields;
}

} // namespace

std::vector<ListingCase> LoadListingCases(const QString &folder)
{
    std::vector<ListingCase> cases;
    // Sorting by name fixes the order of the cases on every file system. A folder that is missing
    // or holds no .lst file gives an empty result and no error.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.lst")}, QDir::Files, QDir::Name);
    for (const QString &fileName : files) {
        QFile file(QDir(folder).filePath(fileName));
        if (!file.open(QIODevice::ReadOnly))
            fail(fileName, 0, QStringLiteral("cannot open"));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        ListingCase defaults;
        defaults.File = fileName;
        // Points at defaults until the first "==" line and at the newest case from then on. It
        // never goes back, so directives meant for the whole file have to come before the first
        // case. Comparing it with &defaults is how the loop knows that no case is open yet.
        ListingCase *current = &defaults;
        for (int index = 0; index < lines.size(); ++index) {
            QString line = lines[index];
            // Splitting at the line feed leaves the carriage return of a CRLF file on the line,
            // where it would end up in idents and listing text.
            if (line.endsWith(u'\r'))
                line.chop(1);
            const int number = index + 1;
            // An empty line is skipped before the listing test, which is why an empty listing line
            // has to be written as a lone "|".
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            // Listing and entry lines are recognised before the keyword is split off, so server
            // text that looks like a directive stays plain data behind its bar.
            if (line.startsWith(u'|')) {
                if (current == &defaults)
                    fail(fileName, number, QStringLiteral("listing line outside a case"));
                // Drops the bar and the one character after it and keeps further blanks, which
                // column-bound formats need: a bar followed by three blanks and x yields two
                // blanks and x.
                current->Listing.append(line.size() > 1 ? line.mid(2) : QString());
                continue;
            }
            if (line.startsWith(u'>')) {
                if (current == &defaults)
                    fail(fileName, number, QStringLiteral("entry outside a case"));
                current->Entries.push_back(parseFields(line.mid(1), fileName, number));
                continue;
            }
            const QString keyword = line.section(u' ', 0, 0);
            // Everything after the first blank, inner blanks included, so an ident such as "VSE:
            // VTOC" keeps both of its blanks.
            const QString value = line.section(u' ', 1);
            if (keyword == u"==") {
                // push_back may move the earlier cases in memory, so current is taken again from
                // the back of the vector straight away. The copy carries the moment, zone and
                // other settings of the file level.
                cases.push_back(defaults);
                current = &cases.back();
                current->Line = number;
                current->Name = value;
                // Filled in at the start of the case, before its own directives are read. A later
                // "ident none" can therefore clear the field again, and a later "mode parse IDENT"
                // can replace ParseIdent.
                if (current->ExpectedIdent.isEmpty())
                    current->ExpectedIdent = defaults.Format;
                if (current->ParseIdent.isEmpty())
                    current->ParseIdent = defaults.Format;
            } else if (keyword == u"format") {
                current->Format = value;
            } else if (keyword == u"now") {
                // Date and time are stored apart and without a zone. The zone joins them only in
                // Clock(), so "now" and "zone" may come in either order.
                const QDateTime moment = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (!moment.isValid())
                    fail(fileName, number, QStringLiteral("bad moment"));
                current->NowDate = moment.date();
                current->NowTime = moment.time();
            } else if (keyword == u"zone") {
                // Checked here, where the line number is known, because Clock() builds its
                // QTimeZone from this text without asking again.
                if (!QTimeZone(value.toUtf8()).isValid())
                    fail(fileName, number, QStringLiteral("unknown zone"));
                current->Zone = value;
            } else if (keyword == u"mode") {
                current->Detect = value == u"detect";
                if (!current->Detect) {
                    if (!value.startsWith(u"parse"))
                        fail(fileName, number, QStringLiteral("mode is detect or parse"));
                    // With "parse VM/BFS" this is VM/BFS. A bare "parse" gives an empty text and
                    // leaves the ident taken from the file's format in place.
                    const QString ident = value.section(u' ', 1);
                    if (!ident.isEmpty())
                        current->ParseIdent = ident;
                }
            } else if (keyword == u"system") {
                current->System = value;
            } else if (keyword == u"details") {
                // Only the exact word "no" switches details off; any other value leaves them on.
                // The "result" directive treats "false" in the same way.
                current->Details = value != u"no";
            } else if (keyword == u"ident") {
                current->ExpectedIdent = value == u"none" ? QString() : value;
            } else if (keyword == u"result") {
                current->ExpectedResult = value != u"false";
            } else if (keyword == u"raises") {
                current->Raises = value;
            } else {
                // A misspelt directive stops the load; ignoring it would let the case run with a
                // default in place of the intended setting.
                fail(fileName, number, QStringLiteral("unknown directive ") + keyword);
            }
        }
    }
    // Can be checked only after loading, since the moment may come from the file level or from the
    // case. A QDate that was never set is invalid, which is what the test relies on.
    for (const ListingCase &c : cases)
        if (!c.NowDate.isValid())
            throw std::runtime_error((c.Where() + QStringLiteral(": no 'now'")).toStdString());
    return cases;
}

// Writes the value as it stands, without a zone conversion, and pads each part to a fixed width:
// noon on 5 January 2025 reads "2025-01-05 12:00:00.000". Case files must spell out the
// milliseconds too, as the result is plain text.
QString FormatDateTime(TDateTime value)
{
    int y, m, d, h, n, s, ms;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, n, s, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, h, n, s, ms);
}

namespace {

// The fields of the entry classes of the gateway, minicomputer and small-server formats;
// nothing when the entry has no such field.
std::optional<QString> SmallServerField(const TIdFTPListItem &item, const QString &key)
{
    // A matching class with an unknown key does not end the search: control falls through to the
    // later casts and finally to nullopt.
    if (const auto *ie = dynamic_cast<const TIdIEFTPGatewayLsLongListItem *>(&item)) {
        if (key == u"senderacct")
            return ie->SenderAcct();
        if (key == u"senderuser")
            return ie->SenderUserID();
        if (key == u"mclass")
            return ie->MClass();
    }
    if (const auto *ie = dynamic_cast<const TIdIEFTPGatewayLsFileNameListItem *>(&item); ie && key == u"origname")
        return ie->OrigFileName();
    if (const auto *ie = dynamic_cast<const TIdIEFTPGatewayLSLibraryListItem *>(&item); ie && key == u"account")
        return ie->Account();
    if (const auto *mpe = dynamic_cast<const TIdMPiXFTPListItem *>(&item); mpe && key == u"limit")
        return QString::number(mpe->Limit());
    if (const auto *tandem = dynamic_cast<const TIdTandemGuardianFTPListItem *>(&item)) {
        if (key == u"group")
            return tandem->GroupName();
        if (key == u"code")
            return QString::number(tandem->Code());
        if (key == u"rwep")
            return tandem->Permissions();
    }
    if (const auto *unisys = dynamic_cast<const TIdUnisysClearPathFTPListItem *>(&item); unisys && key == u"filekind")
        return unisys->FileKind();
    if (const auto *tsx = dynamic_cast<const TIdTSXPlusFTPListItem *>(&item); tsx && key == u"blocks")
        return QString::number(tsx->NumberBlocks());
    if (const auto *os9 = dynamic_cast<const TIdMicrowareOS9FTPListItem *>(&item)) {
        if (key == u"os9owner")
            return os9->OS9OwnerPermissions();
        if (key == u"os9public")
            return os9->OS9PublicPermissions();
        if (key == u"os9misc")
            return os9->OS9MiscPermissions();
        if (key == u"sector")
            return QString::number(os9->OS9Sector());
    }
    if (const auto *music = dynamic_cast<const TIdMusicFTPListItem *>(&item); music && key == u"owner")
        return music->OwnerName();
    if (const auto *express = dynamic_cast<const TIdSterCommExpOS390FTPListItem *>(&item)) {
        if (key == u"recformat")
            return express->RecFormat();
        if (key == u"reclen")
            return QString::number(express->RecLength());
        if (key == u"blocksize")
            return QString::number(express->BlockSize());
    }
    if (const auto *super = dynamic_cast<const TIdSuperTCPFTPListItem *>(&item); super && key == u"shortname")
        return super->ShortFileName();
    if (const auto *xecom = dynamic_cast<const TIdXecomMicroRTOSTPListItem *>(&item)) {
        if (key == u"memstart")
            return QString::number(xecom->MemStart());
        if (key == u"memend")
            return QString::number(xecom->MemEnd());
    }
    // Kept apart from an empty string, so the caller can tell a field that is present but blank
    // from one the entry lacks.
    return std::nullopt;
}

} // namespace

QString EntryField(const TIdFTPListItem &item, const QString &key)
{
    // Indexed directly by ItemType(), so the order must follow the enum's values, and a new item
    // type needs its name here before an entry of that type is asked for "type".
    static const char *const types[] = {"dir", "file", "link", "linkdir", "block", "char", "fifo", "socket"};
    auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    // The keys down to "perm" are answered by the base class and need no cast, so they work for
    // every entry.
    if (key == u"name")
        return item.FileName();
    if (key == u"local")
        return item.LocalFileName();
    if (key == u"type")
        return QString::fromLatin1(types[item.ItemType()]);
    if (key == u"size")
        return QString::number(item.Size());
    if (key == u"sizeavail")
        return flag(item.SizeAvail());
    if (key == u"date")
        return FormatDateTime(item.ModifiedDate());
    if (key == u"dateavail")
        return flag(item.ModifiedAvail());
    if (key == u"perm")
        return item.PermissionDisplay();
    if (const auto *owned = dynamic_cast<const TIdOwnerFTPListItem *>(&item); owned && key == u"owner")
        return owned->OwnerName();
    // Several keys, such as "group", "blocks" and "target", occur in more than one block. The
    // first class that matches and knows the key answers, so moving a block can change the result
    // for an entry that fits two of them.
    if (const auto *unixBase = dynamic_cast<const TIdUnixBaseFTPListItem *>(&item)) {
        if (key == u"group")
            return unixBase->GroupName();
        if (key == u"links")
            return QString::number(unixBase->LinkCount());
        if (key == u"target")
            return unixBase->LinkedItemName();
    }
    if (const auto *perm = dynamic_cast<const TIdUnixPermFTPListItem *>(&item)) {
        if (key == u"uperm")
            return perm->UnixOwnerPermissions();
        if (key == u"gperm")
            return perm->UnixGroupPermissions();
        if (key == u"operm")
            return perm->UnixOtherPermissions();
    }
    if (const auto *created = dynamic_cast<const TIdCreationDateFTPListItem *>(&item); created && key == u"created")
        return FormatDateTime(created->CreationDate());
    if (const auto *unixItem = dynamic_cast<const TIdUnixFTPListItem *>(&item)) {
        if (key == u"inode")
            return QString::number(unixItem->Inode());
        if (key == u"blocks")
            return QString::number(unixItem->NumberBlocks());
    }
    if (const auto *novell = dynamic_cast<const TIdNovellBaseFTPListItem *>(&item); novell && key == u"rights")
        return novell->NovellPermissions();
    if (const auto *rec = dynamic_cast<const TIdRecFTPListItem *>(&item)) {
        if (key == u"reclength")
            return QString::number(rec->RecLength());
        if (key == u"recformat")
            return rec->RecFormat();
        if (key == u"records")
            return QString::number(rec->NumberRecs());
    }
    if (const auto *cms = dynamic_cast<const TIdVMCMSFTPListItem *>(&item)) {
        if (key == u"owner")
            return cms->OwnerName();
        if (key == u"blocks")
            return QString::number(cms->NumberBlocks());
    }
    if (const auto *reader = dynamic_cast<const TIdVMVirtualReaderFTPListItem *>(&item); reader && key == u"records")
        return QString::number(reader->NumberRecs());
    if (const auto *library = dynamic_cast<const TIdVSELibraryFTPListItem *>(&item); library && key == u"blocks")
        return QString::number(library->NumberBlocks());
    if (const auto *member = dynamic_cast<const TIdVSESubLibraryFTPListItem *>(&item)) {
        if (key == u"records")
            return QString::number(member->NumberRecs());
        if (key == u"created")
            return FormatDateTime(member->CreationDate());
    }
    if (const auto *job = dynamic_cast<const TIdVSEPowerQueueFTPListItem *>(&item)) {
        // Indexed by the disposition value, so the order has to follow its enum. The strings are
        // also the exact spelling a case file must use.
        static const char *const dispositions[] = {
            "Appendable", "ProcessAndDelete", "HoldUntilReleased", "ProcessAndKeep",
            "LeaveUntilReleased", "ErrorHoldUntilDK", "GetOrErrorHoldUntilDK", "JobProcessing",
            "SpoolOutputToInputD", "SurpressOutputSpooling", "SpoolOutputToTape"};
        if (key == u"records")
            return QString::number(job->NumberRecs());
        if (key == u"priority")
            return QString::number(job->VSEPQPriority());
        if (key == u"disposition")
            return QString::fromLatin1(dispositions[job->VSEPQDisposition()]);
    }
    if (const auto *unitree = dynamic_cast<const TIdUnitreeFTPListItem *>(&item)) {
        if (key == u"migrated")
            return flag(unitree->Migrated());
        if (key == u"family")
            return unitree->FileFamily();
    }
    if (const auto *dos = dynamic_cast<const TIdDOSBaseFTPListItem *>(&item); dos && key == u"attrs")
        return dos->Attributes().AsString();
    if (const auto *distinct = dynamic_cast<const TIdDistinctTCPIPFTPListItem *>(&item)) {
        if (key == u"dist32")
            return distinct->Dist32FileAttributes();
        if (key == u"dategmt")
            return FormatDateTime(distinct->ModifiedDateGMT());
    }
    if (const auto *eplf = dynamic_cast<const TIdAEPLFFTPListItem *>(&item)) {
        if (key == u"uid")
            return eplf->UniqueID();
        if (key == u"eplfperm")
            return eplf->EPLFPermissions();
        if (key == u"dategmt")
            return FormatDateTime(eplf->ModifiedDateGMT());
    }
    if (const auto *batch = dynamic_cast<const TIdSterCommEntUxFTPListItem *>(&item)) {
        if (key == u"flagsprot")
            return batch->FlagsProt();
        if (key == u"protind")
            return batch->ProtIndicator();
    }
    if (const auto *vos = dynamic_cast<const TIdStratusVOSFTPListItem *>(&item)) {
        if (key == u"access")
            return vos->Access();
        if (key == u"blocks")
            return QString::number(vos->NumberBlocks());
        if (key == u"format")
            return vos->FileFormat();
        if (key == u"target")
            return vos->LinkedItemName();
    }
    if (const auto *mlst = dynamic_cast<const TIdMLSTFTPListItem *>(&item)) {
        if (key == u"target")
            return mlst->LinkedItemName();
        if (key == u"mlperm")
            return mlst->MLISTPermissions();
        if (key == u"unique")
            return mlst->UniqueID();
        if (key == u"gmt")
            return FormatDateTime(mlst->ModifiedDateGMT());
        if (key == u"created")
            return FormatDateTime(mlst->CreationDate());
        if (key == u"createdgmt")
            return FormatDateTime(mlst->CreationDateGMT());
        if (key == u"accessed")
            return FormatDateTime(mlst->LastAccessDate());
        if (key == u"accessedgmt")
            return FormatDateTime(mlst->LastAccessDateGMT());
        if (key == u"attributes")
            return mlst->Attributes().AsString();
        if (key == u"attravail")
            return flag(mlst->AttributesAvail());
    }
    if (const auto *vms = dynamic_cast<const TIdVMSFTPListItem *>(&item)) {
        if (key == u"group")
            return vms->GroupName();
        if (key == u"version")
            return QString::number(vms->Version());
        if (key == u"blocks")
            return QString::number(vms->NumberBlocks());
        if (key == u"blocksize")
            return QString::number(vms->BlockSize());
        if (key == u"sysperm")
            return vms->VMSSystemPermissions();
        if (key == u"ownperm")
            return vms->VMSOwnerPermissions();
        if (key == u"grpperm")
            return vms->VMSGroupPermissions();
        if (key == u"wldperm")
            return vms->VMSWorldPermissions();
    }
    if (const auto *mvs = dynamic_cast<const TIdMVSFTPListItem *>(&item)) {
        if (key == u"volume")
            return mvs->Volume();
        if (key == u"units")
            return mvs->Units();
        if (key == u"org")
            return mvs->Org();
        if (key == u"extents")
            return QString::number(mvs->NumberExtents());
        if (key == u"tracks")
            return QString::number(mvs->NumberTracks());
        if (key == u"recfm")
            return mvs->RecFormat();
        if (key == u"reclen")
            return QString::number(mvs->RecLength());
        if (key == u"blocksize")
            return QString::number(mvs->BlockSize());
        if (key == u"migrated")
            return flag(mvs->Migrated());
    }
    // Shared by the two JES classes below, which are cast separately; only the second also offers
    // "details".
    static const char *const jobStates[] = {"none", "received", "held", "running", "output"};
    if (const auto *job = dynamic_cast<const TIdMVSJESFTPListItem *>(&item)) {
        if (key == u"status")
            return QString::fromLatin1(jobStates[job->JobStatus()]);
        if (key == u"spoolfiles")
            return QString::number(job->JobSpoolFiles());
    }
    if (const auto *job = dynamic_cast<const TIdMVSJESIntF2FTPListItem *>(&item)) {
        if (key == u"status")
            return QString::fromLatin1(jobStates[job->JobStatus()]);
        if (key == u"spoolfiles")
            return QString::number(job->JobSpoolFiles());
        // Joins the detail lines into one text: the lines a and b read "a|b", and an empty list
        // reads as an empty string.
        if (key == u"details")
            return job->Details().join(u'|');
    }
    // Asked last, so its "owner", "group" and "blocks" are reached only when no class above has
    // answered.
    if (const std::optional<QString> field = SmallServerField(item, key))
        return *field;
    // A visible marker in place of an empty string, so a case that expects an empty value cannot
    // match a field the entry does not have.
    return QStringLiteral("<no field %1>").arg(key);
}

QString ListingCasesFolder()
{
    // Adjacent string literals are joined at compile time, so the build has to define
    // ORVO_TEST_DATA_DIR as a quoted string; an unquoted path would not compile.
    return QStringLiteral(ORVO_TEST_DATA_DIR "/cases");
}
