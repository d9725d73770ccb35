// The language choice: applying the language setting with its fallback, switching the linked
// components, and the texts of code without a window following the program's language.
#include "engine/globals/ovServices.h"
#include "engine/translations/ovLangDispatcher.h"
#include "platform/core/Exception.h"
#include "tests/support/TestText.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString FixtureFile = QStringLiteral(ORVO_TEST_DATA_DIR "/Fixture.sib");

// A component that writes down what the dispatcher does with it.
class TRecordingComponent : public TLangComponent
{
public:
    TRecordingComponent(TLangDispatcher &ADispatcher, QStringList &ALog, QString AName)
        : TLangComponent(ADispatcher), FLog(ALog), FName(std::move(AName))
    {
        // The handler captures this, so a recorder must stay at the address where it was built. A
        // test may replace the handler afterwards, and then the "change" line is no longer written
        // by this one.
        OnChangeLanguage = [this](TLangComponent *ASender) {
            EXPECT_EQ(ASender, this);
            FLog << QStringLiteral("change ") + FName;
        };
    }
    // Writes down the language that is active during the call, which shows that the dispatcher has
    // already switched when it translates: "translate first 2" after a switch to 2.
    void Translate() override
    {
        FLog << QStringLiteral("translate %1 %2").arg(FName).arg(Dispatcher().ActiveLanguage());
    }

private:
    // A reference to the test's own list, which is therefore declared before the component and
    // outlives it.
    QStringList &FLog;
    QString FName;
};

TEST(LangDispatcher, TheSettingFallsBackToEnglish)
{
    // Language 5 is accepted only with the fixture file loaded; 6 stays unknown even then. Zero,
    // negative and too large numbers all end at 1, English.
    struct TCase
    {
        int Setting;
        bool WithFile; // the fixture file adds Italian as language 5
        int Expected;
    } const cases[] = {
        {1, false, 1}, {2, false, 2}, {4, false, 4}, {7, false, 1}, {0, false, 1},
        {-3, false, 1}, {5, false, 1}, {5, true, 5}, {6, true, 1},
    };
    for (const TCase &c : cases) {
        TLangDispatcher dispatcher;
        if (c.WithFile)
            dispatcher.LoadAllFromFile(FixtureFile);
        // ApplyLanguageSetting writes the language it settled on back into its argument, so it
        // gets a copy: a setting of 7 comes back as 1.
        int setting = c.Setting;
        ApplyLanguageSetting(dispatcher, setting);
        EXPECT_EQ(setting, c.Expected) << c.Setting;
        EXPECT_EQ(dispatcher.ActiveLanguage(), c.Expected) << c.Setting;
    }
}

TEST(LangDispatcher, AnUnknownLanguageRaisesAndChangesNothing)
{
    TLangDispatcher dispatcher;
    QStringList log;
    TRecordingComponent component(dispatcher, log, Q("a"));
    dispatcher.SetActiveLanguage(3);
    // The switch to 3 has filled the log, so it is emptied here; any line found later could only
    // come from the failed switch.
    log.clear();
    EXPECT_THROW(dispatcher.SetActiveLanguage(5), Exception);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 3);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(dispatcher.LangNames(), QStringList({"English", "German", "French", "Spanish"}));
}

TEST(LangDispatcher, SwitchTranslatesEveryComponentThenRaisesTheEvents)
{
    TLangDispatcher dispatcher;
    QStringList log;
    TRecordingComponent first(dispatcher, log, Q("first"));
    // Held by pointer so that it can be destroyed in the middle of the test, while the dispatcher
    // lives on.
    auto second = std::make_unique<TRecordingComponent>(dispatcher, log, Q("second"));
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(log, QStringList({"translate first 2", "translate second 2", "change first", "change second"}));

    // The same language again still switches.
    log.clear();
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(log.size(), 4);

    // A component that goes is unlinked; one unlinked by another's handler is not called.
    second.reset();
    // Linked after first, so first's handler runs before third's turn in the event pass.
    TRecordingComponent third(dispatcher, log, Q("third"));
    // Unlinks third while the events are being raised. Third was already translated in the earlier
    // pass, so the log has "translate third 1" but must not have "change third".
    first.OnChangeLanguage = [&](TLangComponent *) {
        log << Q("change first");
        dispatcher.Unlink(&third);
    };
    log.clear();
    dispatcher.SetActiveLanguage(1);
    EXPECT_EQ(log, QStringList({"translate first 1", "translate third 1", "change first"}));
}

TEST(LangDispatcher, AFileKeepsTheLanguageAndResetGoesBack)
{
    TLangDispatcher dispatcher;
    dispatcher.SetActiveLanguage(2);
    dispatcher.LoadAllFromFile(FixtureFile);
    EXPECT_EQ(dispatcher.FileName(), FixtureFile);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 2);
    // German was chosen before the file was loaded, and its text now comes from the file without
    // another switch.
    EXPECT_EQ(dispatcher.GetText(Q("strSC_0"), QString()), Q("[de] Verbunden mit: %s"));
    EXPECT_EQ(dispatcher.LangNames().size(), 5);
    dispatcher.Reset();
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    EXPECT_TRUE(dispatcher.FileName().isEmpty());
    EXPECT_EQ(dispatcher.GetText(Q("strSC_0"), QString()), Q(" Connected to: %s"));
}

TEST(LangDispatcher, CodeWithoutAWindowReadsTheProgramsLanguage)
{
    // Without a main window MainLang falls back to the program's own object, which the rest of the
    // test relies on.
    ASSERT_EQ(MainForm(), nullptr);
    EXPECT_EQ(MainLang(), &ProgramLang());
    struct TCase
    {
        int Language;
        const char *Help;
    } const cases[] = {{1, "help.chm"}, {2, "hilfe.chm"}, {3, "aide.chm"}, {4, "ayuda.chm"}};
    for (const TCase &c : cases) {
        int setting = c.Language;
        ApplyLanguageSetting(ProgramLangDispatcher(), setting);
        // The default passed in equals the English text, so it is the other three languages that
        // prove the table is read.
        EXPECT_EQ(MainText(Q("IDS_HELP"), Q("help.chm")), Q(c.Help));
        EXPECT_EQ(MainText(Q("IDS_NoSuchText"), Q("English")), Q("English"));
        EXPECT_EQ(MainLang()->OkCaption(), Q("OK"));
        EXPECT_EQ(MainLang()->CancelCaption(), Q("Cancel"));
    }
    // This dispatcher belongs to the whole program, not to the test; without the reset, later
    // tests would start in Spanish.
    ProgramLangDispatcher().Reset();
    EXPECT_EQ(MainText(Q("IDS_HELP"), Q("help.chm")), Q("help.chm"));
}

} // namespace
