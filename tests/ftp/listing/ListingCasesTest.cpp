// Runs every case file: each case parses its listing (by detection or by a named format)
// against its own clock and checks the answer, the ident and the fields of every entry; again
// with every entry handed over as soon as its line is done, as long listings are loaded; and
// again with the listing read one line at a time, as long listings are read.
#include "ListingTestSupport.h"

#include "ftp/listing/IdFTPListParseBaseRegistry.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

namespace {

struct Outcome
{
    bool Result = false;
    QString Ident;
    QString Raised;
};

// A case's listing given out a line at a time.
class TCaseLines : public TIdListingLines
{
public:
    explicit TCaseLines(const QStringList &ALines) : FLines(ALines) {}

    QStringList Next(int ACount) override
    {
        const QStringList lines = FLines.mid(FNext, ACount);
        FNext += lines.size();
        return lines;
    }
    void Restart() override { FNext = 0; }

private:
    const QStringList &FLines;
    qsizetype FNext = 0;
};

Outcome run(const ListingCase &c, TIdFTPListItems &items, bool AInParts = false)
{
    const TestListingClock clock = c.Clock();
    const ListingClockScope scope(clock);
    Outcome outcome;
    try {
        if (c.Detect) {
            TIdFTPListParseClass parser = nullptr;
            TCaseLines lines(c.Listing);
            outcome.Result = AInParts
                ? DetectListingFormat(lines, items, outcome.Ident, parser, c.System, c.Details, 1)
                : DetectListingFormat(c.Listing, items, outcome.Ident, parser, c.System, c.Details);
            if (parser && parser->GetIdent() != outcome.Ident)
                outcome.Ident = QStringLiteral("<parser and ident disagree>");
        } else if (AInParts) {
            TCaseLines lines(c.Listing);
            outcome.Result = ParseListingByFormat(lines, items, c.ParseIdent, 1);
        } else {
            outcome.Result = ParseListingByFormat(c.Listing, items, c.ParseIdent);
        }
    } catch (const EConvertError &) {
        outcome.Raised = QStringLiteral("EConvertError");
    } catch (const EIdFTPListParseError &) {
        outcome.Raised = QStringLiteral("EIdFTPListParseError");
    }
    return outcome;
}

// The fields the case expects of each entry, read as the entries are handed over line by line.
std::vector<QMap<QString, QString>> handedOverFields(const ListingCase &c, Outcome &outcome)
{
    std::vector<QMap<QString, QString>> fields;
    TIdFTPListItems items;
    items.SetConsumer(
        [&](const TIdFTPListItem &AItem) {
            QMap<QString, QString> entry;
            if (fields.size() < c.Entries.size())
                for (const QString &key : c.Entries[fields.size()].keys())
                    entry.insert(key, EntryField(AItem, key));
            fields.push_back(entry);
        },
        1);
    outcome = run(c, items);
    if (outcome.Raised.isEmpty())
        items.HandOverAll();
    return fields;
}

// The fields the case expects of each entry, read from the items once the whole listing is parsed.
std::vector<QMap<QString, QString>> parsedFields(const ListingCase &c, Outcome &outcome, bool AInParts)
{
    TIdFTPListItems items;
    outcome = run(c, items, AInParts);
    std::vector<QMap<QString, QString>> fields;
    for (int i = 0; i < items.Count(); ++i) {
        QMap<QString, QString> entry;
        if (fields.size() < c.Entries.size())
            for (const QString &key : c.Entries[fields.size()].keys())
                entry.insert(key, EntryField(*items[i], key));
        fields.push_back(entry);
    }
    return fields;
}

std::vector<QMap<QString, QString>> parsedWholeFields(const ListingCase &c, Outcome &outcome)
{
    return parsedFields(c, outcome, false);
}

std::vector<QMap<QString, QString>> parsedInPartsFields(const ListingCase &c, Outcome &outcome)
{
    return parsedFields(c, outcome, true);
}

using TFieldsReader = std::vector<QMap<QString, QString>> (*)(const ListingCase &, Outcome &);

// Every case of the case files, its entries read by AReader.
void expectEveryCase(TFieldsReader AReader)
{
    const std::vector<ListingCase> cases = LoadListingCases(ListingCasesFolder());
    ASSERT_FALSE(cases.empty());
    for (const ListingCase &c : cases) {
        SCOPED_TRACE(c.Where().toStdString());
        Outcome outcome;
        const std::vector<QMap<QString, QString>> fields = AReader(c, outcome);
        EXPECT_EQ(outcome.Raised.toStdString(), c.Raises.toStdString());
        if (!c.Raises.isEmpty())
            continue;
        EXPECT_EQ(outcome.Result, c.ExpectedResult);
        if (c.Detect) {
            EXPECT_EQ(outcome.Ident.toStdString(), c.ExpectedIdent.toStdString());
        }
        ASSERT_EQ(fields.size(), c.Entries.size());
        for (size_t i = 0; i < fields.size(); ++i)
            for (auto field = c.Entries[i].cbegin(); field != c.Entries[i].cend(); ++field)
                EXPECT_EQ(fields[i].value(field.key()).toStdString(), field.value().toStdString())
                    << "entry " << i + 1 << ", field " << field.key().toStdString();
    }
}

} // namespace

TEST(ListingCases, EveryCaseFileGivesItsEntriesHandedOverLineByLine)
{
    expectEveryCase(handedOverFields);
}

TEST(ListingCases, EveryCaseFileParsesToItsExpectedEntries)
{
    expectEveryCase(parsedWholeFields);
}

TEST(ListingCases, EveryCaseFileParsesToItsExpectedEntriesReadLineByLine)
{
    expectEveryCase(parsedInPartsFields);
}
