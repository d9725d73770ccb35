// The translation table and its file: fallbacks to English, the rows of the units, a file merged
// by language name with its escapes, further languages, and broken files that change nothing.
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/translations/ovLangDispatcher.h"
#include "engine/translations/ovTranslationFile.h"
#include "engine/translations/ovTranslationTable.h"
#include "platform/core/Exception.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString TranslationFixtureFile = QStringLiteral(ORVO_TEST_DATA_DIR "/Fixture.sib");

TEST(TranslationTable, TextsFallBackToEnglishThenToTheDefault)
{
    TTranslationTable table;
    // The cells follow the language order English, German, French, Spanish, and cells left out
    // count as empty. IDS_3 has a row but no text, not even an English one.
    constexpr TTranslationRow rows[] = {{"IDS_1", "One", "Eins"}, {"IDS_2", "Two"}, {"IDS_3", ""}};
    table.AddRows(rows);
    // A language number past the last column, such as 9, is read as English. A row without any
    // text gives the default just like a missing row.
    struct TCase
    {
        const char *Key;
        int Language;
        const char *Expected;
    } const cases[] = {
        {"IDS_1", 1, "One"},  {"IDS_1", 2, "Eins"}, {"IDS_1", 3, "One"},      // empty French cell
        {"IDS_2", 4, "Two"},  {"IDS_1", 9, "One"},  {"IDS_3", 2, "default"},  // no text at all
        {"IDS_9", 1, "default"},                                              // no row
    };
    for (const TCase &c : cases)
        EXPECT_EQ(table.Text(Q(c.Key), c.Language, Q("default")), Q(c.Expected)) << c.Key << " " << c.Language;
    EXPECT_EQ(table.LanguageNames(), QStringList({"English", "German", "French", "Spanish"}));
    table.SetText(Q("IDS_2"), 3, Q("Deux"));
    // The table has four languages, so this text is dropped without an error and adds no language;
    // reading language 5 still gives the English "Two".
    table.SetText(Q("IDS_2"), 5, Q("unknown language"));
    EXPECT_EQ(table.Text(Q("IDS_2"), 3), Q("Deux"));
    EXPECT_EQ(table.Text(Q("IDS_2"), 5), Q("Two"));
}

TEST(TranslationTable, FormKeysAreTheRowsOfOneForm)
{
    TTranslationTable table;
    constexpr TTranslationRow rows[] = {{"frmA.btn.Caption", "x"}, {"frmA.Caption", "x"}, {"frmAB.btn.Caption", "x"},
                                        {"IDS_1", "x"}};
    table.AddRows(rows);
    // The form name must match up to the dot, or "frmAB" would count as a row of "frmA". The keys
    // come back sorted by character code rather than as added, so "Caption" precedes "btn".
    EXPECT_EQ(table.FormKeys(Q("frmA")), QStringList({"frmA.Caption", "frmA.btn.Caption"}));
}

TEST(TranslationTable, EveryKeyIsBuiltInOnce)
{
    // Collects the keys across all groups of rows, so a key that two units both define is found
    // too.
    QSet<QString> keys;
    for (const TTranslationRows rows : BuiltInTranslationRows()) {
        for (const TTranslationRow &row : rows) {
            EXPECT_FALSE(keys.contains(Q(row.Key))) << row.Key;
            // English is the last text to fall back to, so a built-in row without it would leave
            // only the caller's default.
            EXPECT_STRNE(row.English, "") << row.Key;
            keys.insert(Q(row.Key));
        }
    }
    const auto table = BuiltInTranslationTable();
    EXPECT_EQ(table->Text(Q("IDS_HELP"), 1), Q("help.chm"));
    EXPECT_EQ(table->Text(Q("IDS_HELP"), 2), Q("hilfe.chm"));
    EXPECT_EQ(table->Text(Q("IDS_HELP"), 3), Q("aide.chm"));
    EXPECT_EQ(table->Text(Q("IDS_HELP"), 4), Q("ayuda.chm"));
}

TEST(TranslationFile, IsNamedLikeTheExecutable)
{
    EXPECT_EQ(TranslationFileName(Q("/opt/orvo/OrvoFtp10")), Q("/opt/orvo/OrvoFtp10.sib"));
    EXPECT_EQ(TranslationFileName(Q("/opt/orvo/OrvoFtp10.exe")), Q("/opt/orvo/OrvoFtp10.sib"));
    // The dot in the folder name must not be taken for the start of an extension; cutting at the
    // last dot of the whole path would give "/opt/or.sib".
    EXPECT_EQ(TranslationFileName(Q("/opt/or.vo/ovTaskService10")), Q("/opt/or.vo/ovTaskService10.sib"));
}

TEST(TranslationFile, MergesByLanguageNameAndAddsFurtherLanguages)
{
    // A copy, since loading changes the table and the built-in one is shared with other tests.
    TTranslationTable table = *BuiltInTranslationTable();
    LoadTranslationFile(table, TranslationFixtureFile);
    EXPECT_EQ(table.LanguageNames(), QStringList({"English", "German", "French", "Spanish", "Italian"}));
    struct TCase
    {
        const char *Key;
        int Language;
        // As C++ reads it, the text expected for strSC_84 holds a real tab, a single backslash, a
        // real line break and, at its end, a backslash followed by x.
        const char *Expected;
    } const cases[] = {
        {"strSC_0", 2, "[de] Verbunden mit: %s"},
        {"strSC_0", 1, " Connected to: %s"},        // an empty cell keeps the program's own text
        {"strSC_0", 5, "[it] Connesso a: %s"},
        {"strSC_0", 3, " Connected to: %s"},
        {"IDS_HELP", 2, "hilfe.chm"},
        {"IDS_HELP", 5, "[it] aiuto.chm"},
        {"frmFixture.btnGo.Caption", 1, "Go"},      // a row the program does not have
        {"frmFixture.btnGo.Caption", 2, "[de] Los"},
        {"frmFixture.btnGo.Caption", 4, "Go"},
        {"strSC_84", 2, "[de] Zeile\tmit Tab\\und\nUmbruch \\x"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(table.Text(Q(c.Key), c.Language), Q(c.Expected)) << c.Key << " " << c.Language;
}

TEST(TranslationFile, ABrokenFileChangesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct TCase
    {
        const char *Label;
        // Bytes rather than a string, because the last case must hold a sequence that is not valid
        // UTF-8.
        QByteArray Content;
    } const cases[] = {
        {"empty", ""},
        {"blank lines only", "\n\r\n\n"},
        {"no language", "Key\n"},
        {"a language without a name", "Key\tGerman\t\n"},
        {"a language twice", "Key\tGerman\tEnglish\tGerman\n"},
        {"a further language twice", "Key\tItalian\tItalian\n"},
        {"more cells than languages", "Key\tGerman\nstrSC_0\ta\tb\n"},
        {"a row without a key", "Key\tGerman\n\tx\n"},
        {"no UTF-8", "Key\tGerman\nstrSC_0\t\xff\xfe\n"},
    };
    TLangDispatcher dispatcher;
    // German is chosen first, so that a failed load which fell back to English would be noticed.
    dispatcher.SetActiveLanguage(2);
    for (const TCase &c : cases) {
        const QString path = folder.filePath(QStringLiteral("broken.sib"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.Content);
        // Closing writes the buffered bytes to disk. Otherwise the loader could find an empty file
        // and raise for the wrong reason.
        file.close();

        TTranslationTable table = *BuiltInTranslationTable();
        EXPECT_THROW(LoadTranslationFile(table, path), Exception) << c.Label;
        // Still four, although one of the files names Italian correctly before repeating it: the
        // columns must not be added until the file is known to be sound.
        EXPECT_EQ(table.LanguageCount(), 4) << c.Label;
        // There is no built-in German text here, so English shows. Had the row with too many cells
        // been merged before the error, this would read "a".
        EXPECT_EQ(table.Text(Q("strSC_0"), 2), Q(" Connected to: %s")) << c.Label;

        // The comparison below is on the table pointer, so even an equal copy put in its place
        // would fail.
        const auto before = dispatcher.Table();
        EXPECT_THROW(dispatcher.LoadAllFromFile(path), Exception) << c.Label;
        EXPECT_EQ(dispatcher.Table(), before) << c.Label;
        EXPECT_TRUE(dispatcher.FileName().isEmpty()) << c.Label;
        EXPECT_EQ(dispatcher.ActiveLanguage(), 2) << c.Label;
        EXPECT_EQ(dispatcher.GetText(Q("IDS_HELP"), Q("help.chm")), Q("hilfe.chm")) << c.Label;
    }
    EXPECT_THROW(dispatcher.LoadAllFromFile(folder.filePath(QStringLiteral("missing.sib"))), Exception);
    // After every failed load the dispatcher still holds the shared built-in table itself.
    EXPECT_EQ(dispatcher.Table(), BuiltInTranslationTable());
}

} // namespace
