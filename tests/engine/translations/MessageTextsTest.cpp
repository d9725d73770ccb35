// The message texts of code without a form: the English set, ids without a text, a language
// change published as one new set, and a thread that reads them while the language switches.
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/translations/ovLangDispatcher.h"
#include "engine/translations/ovMessageTexts.h"
#include "tests/support/MessageTextsScope.h"
#include "tests/support/TestText.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(MessageTexts, TheEnglishSetHoldsTheTableTexts)
{
    struct TCase
    {
        TMessageText Id;
        const char *English;
    } const cases[] = {
        {strSC_0, " Connected to: %s"},
        {strSC_55, "! Data: Receive error "},
        {strSC_151, " %s \"%s\" is your current location"},
        {strSC_Optimized, "! File \"%s\" has been optimized. Size decreased on %f %%"},
        {strstCancel, "Canceled"},
        {strstErrorDecrypting, "Unable to decrypt file!"},
        {strSOCKETINIERROR, "!! Could not connect; connecting once more..."},
        {strSC_84, "!! Transfer of %s failed: %s"},
        {strSmkcCtrl, "Ctrl+"},
        {strSmkcBkSp, "BkSp"},
        // Named without a text: they stay empty.
        {strSC_51, ""},
        {strSC_67, ""},
        {strstDecrypting, ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(MessageText(c.Id), Q(c.English)) << MessageTextId(c.Id).toStdString();
    EXPECT_FALSE(MessageText(strSC_NoAccessToServicesManager).isEmpty());
    EXPECT_EQ(TaskText(strsTimeElapsed), Q("\"Time elapsed: \"h:nn:ss.zzz"));

    // 31 storage texts of the table and our own for the service manager; the other 28 are empty.
    int withText = 0;
    for (int id = strSC_51; id <= strSC_NoAccessToServicesManager; ++id)
        withText += MessageText(TMessageText(id)).isEmpty() ? 0 : 1;
    EXPECT_EQ(withText, 32);
    for (int id = strSmkcBkSp; id <= strSmkcAlt; ++id)
        EXPECT_FALSE(MessageText(TMessageText(id)).isEmpty()) << MessageTextId(TMessageText(id)).toStdString();
}

TEST(MessageTexts, AChangePublishesANewSetAndLeavesHeldOnesAlone)
{
    const auto held = CurrentMessageTexts();
    {
        const TMessageTextsScope german(BuiltInTableWith({{"strSC_0", 2, "DE %s"}, {"strsPending", 2, "DE Pending"}}),
                                        2);
        EXPECT_EQ(MessageText(strSC_0), Q("DE %s"));
        EXPECT_EQ(MessageText(strSC_1), Q(" Connect to: %s")); // no German text
        EXPECT_EQ(TaskText(strsPending), Q("DE Pending"));
        EXPECT_EQ(held->Text(strSC_0), Q(" Connected to: %s"));
    }
    EXPECT_EQ(MessageText(strSC_0), Q(" Connected to: %s"));
}

// Every text of the German column marked, so a set shows which language each text is from.
std::shared_ptr<TTranslationTable> MarkedGermanTable()
{
    auto table = std::make_shared<TTranslationTable>(*BuiltInTranslationTable());
    for (int id = 0; id < MessageTextCount; ++id)
        table->SetText(MessageTextId(TMessageText(id)), 2, QStringLiteral("DE%1").arg(id));
    const TTranslationRows taskRows = TaskTextRows();
    for (const TTranslationRow &row : taskRows)
        table->SetText(QLatin1String(row.Key), 2, QStringLiteral("DE ") + QLatin1String(row.Key));
    return table;
}

TEST(MessageTexts, AReadingThreadSeesOnlyWholeSets)
{
    const auto table = MarkedGermanTable();
    const TMessageTexts english(*table, 1);
    const TMessageTexts german(*table, 2);
    TLangDispatcher dispatcher(table);

    std::atomic<bool> done = false;
    std::atomic<int> mixed = 0;
    std::atomic<int> reads = 0;
    // The same set as A for every id.
    const auto sameAs = [](const TMessageTexts &ASet, const TMessageTexts &A) {
        for (int id = 0; id < MessageTextCount; ++id) {
            if (ASet.Text(TMessageText(id)) != A.Text(TMessageText(id)))
                return false;
        }
        for (int id = 0; id < TaskStatusTextCount; ++id) {
            if (ASet.Text(TTaskStatusText(id)) != A.Text(TTaskStatusText(id)))
                return false;
        }
        return true;
    };
    std::unique_ptr<QThread> reader(QThread::create([&] {
        while (!done.load()) {
            const auto set = CurrentMessageTexts();
            if (!sameAs(*set, english) && !sameAs(*set, german))
                ++mixed;
            const QString text = dispatcher.GetText(QStringLiteral("strSC_0"), QString());
            if (text != english.Text(strSC_0) && text != german.Text(strSC_0))
                ++mixed;
            ++reads;
        }
    }));
    reader->start();
    for (int i = 0; i < 1000; ++i) {
        dispatcher.SetActiveLanguage(i % 2 ? 1 : 2);
        UpdateMessageTexts(dispatcher);
    }
    // The reader has looked at least once before it stops.
    while (reads.load() == 0)
        QThread::yieldCurrentThread();
    done = true;
    reader->wait();
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_TRUE(sameAs(*CurrentMessageTexts(), english));
    UpdateMessageTexts(TLangDispatcher());
}

} // namespace
