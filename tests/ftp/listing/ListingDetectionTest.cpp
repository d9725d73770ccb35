// Detection order and robustness over all case files.
#include "ListingTestSupport.h"

#include "ftp/listing/IdFTPListParseBaseRegistry.h"
#include "platform/core/Exception.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <vector>

namespace {

QString claimants(const ListingCase &c)
{
    QStringList idents;
    const TIdFTPRegParseList &registry = ListParserRegistry();
    for (int i = 0; i < registry.Count(); ++i)
        if (registry.Items(i)->CheckListing(c.Listing, c.System, c.Details))
            idents.append(registry.Items(i)->GetIdent());
    return idents.join(QStringLiteral(", "));
}

} // namespace

// Each detect case must be claimed first by its own format; a parser that lands in the wrong
// place of the table, or claims what is not its own, shows up here.
TEST(ListingDetection, EveryDetectCaseIsClaimedFirstByItsOwnFormat)
{
    int detectCases = 0;
    for (const ListingCase &c : LoadListingCases(ListingCasesFolder())) {
        if (!c.Detect)
            continue;
        ++detectCases;
        const TestListingClock clock = c.Clock();
        const ListingClockScope scope(clock);
        EXPECT_EQ(ListParserRegistry().CheckListing(c.Listing, c.System, c.Details).toStdString(),
                  c.ExpectedIdent.toStdString())
            << c.Where().toStdString() << "\n  claimed by: " << claimants(c).toStdString();
    }
    EXPECT_GT(detectCases, 0);
}

// The robustness sweeps run one registered parser each, so that the runner spreads them.
class ListingRobustness : public ::testing::TestWithParam<int>
{
protected:
    TIdFTPListParseClass Parser() const { return ListParserRegistry().Items(GetParam()); }
};

// Every prefix of every case line, alone and after the whole listing so far, through the parser's
// test and listing parse: each call ends, and only a conversion error may come out. Runs under
// the sanitizers, which catch a read past the end of a line.
TEST_P(ListingRobustness, EveryPrefixOfEveryCaseLine)
{
    const TestListingClock clock(QDate(2025, 12, 12), QTime(15, 0), QTimeZone("Europe/Berlin"));
    const ListingClockScope scope(clock);
    const TIdFTPListParseClass parser = Parser();
    for (const ListingCase &c : LoadListingCases(ListingCasesFolder())) {
        QStringList before;
        for (const QString &line : c.Listing) {
            for (qsizetype n = 0; n <= line.size(); ++n) {
                const QString prefix = line.left(n);
                std::vector<QStringList> listings{QStringList{prefix}};
                // On a case's first line the listing so far is the prefix alone: it runs once.
                if (!before.isEmpty())
                    listings.push_back(before + QStringList{prefix});
                for (const QStringList &listing : listings) {
                    TIdFTPListItems items;
                    try {
                        parser->CheckListing(listing, c.System, true);
                        parser->CheckListing(listing, c.System, false);
                        parser->ParseListing(listing, items);
                    } catch (const EConvertError &) {
                    } catch (...) {
                        ADD_FAILURE() << c.Where().toStdString() << ": " << parser->GetIdent().toStdString()
                                      << " raised an undocumented exception on \"" << prefix.toStdString() << '"';
                    }
                }
            }
            before.append(line);
        }
    }
}

// A tab, a NUL, a blank or a CR put at every position of every case line: each call ends, and
// only a conversion error may come out.
TEST_P(ListingRobustness, ControlCharactersAtEveryPosition)
{
    const TestListingClock clock(QDate(2025, 12, 12), QTime(15, 0), QTimeZone("Europe/Berlin"));
    const ListingClockScope scope(clock);
    const TIdFTPListParseClass parser = Parser();
    for (const ListingCase &c : LoadListingCases(ListingCasesFolder())) {
        for (const QString &line : c.Listing) {
            for (qsizetype at = 0; at <= line.size(); ++at) {
                for (QChar inserted : {QChar(u'\t'), QChar(u'\0'), QChar(u' '), QChar(u'\r')}) {
                    const QStringList listing{QString(line).insert(at, inserted)};
                    TIdFTPListItems items;
                    try {
                        parser->CheckListing(listing, c.System, true);
                        parser->ParseListing(listing, items);
                    } catch (const EConvertError &) {
                    } catch (...) {
                        ADD_FAILURE() << c.Where().toStdString() << ": " << parser->GetIdent().toStdString()
                                      << " raised an undocumented exception";
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Parsers, ListingRobustness, ::testing::Range(0, int(kListParserCount)),
                         [](const ::testing::TestParamInfo<int> &AInfo) {
                             QString name = ListParserRegistry().Items(AInfo.param)->GetIdent();
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return QStringLiteral("%1_%2").arg(AInfo.param).arg(name).toStdString();
                         });
