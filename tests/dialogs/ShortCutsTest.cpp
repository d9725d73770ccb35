// Shortcut values, their Qt key combinations and their texts; the shortcuts of the window's
// actions in the registry and in an ini file.
#include "dialogs/options/ovActionsShortcuts.h"
#include "dialogs/options/ovShortCuts.h"
#include "engine/globals/ovServices.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/RegIniFile.h"
#include "tests/dialogs/WindowActions.h"

#include <QAction>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A main form whose language names the keys otherwise.
class TFixtureLanguage : public QObject, public IMainTranslations, public TTranslations
{
public:
    // Registers the object as the main form and the destructor takes it away again, so declaring
    // one in a test switches the language until the end of its scope.
    TFixtureLanguage() { SetMainForm(this); }
    ~TFixtureLanguage() override { SetMainForm(nullptr); }
    // The object is its own translation table. The cast is needed because this const method
    // returns a non-const pointer.
    TTranslations *Lang() const override { return const_cast<TFixtureLanguage *>(this); }
    TLangDispatcher *LangDispatcher() const override { return nullptr; }
    // An id that is not in Texts gives the caller's default, so key names left out of the table
    // stay as they were.
    QString GetText(const QString &AId, const QString &ADefault) const override { return Texts.value(AId, ADefault); }
    QString OkCaption() const override { return QStringLiteral("OK"); }
    QString CancelCaption() const override { return QStringLiteral("Abbrechen"); }

    QHash<QString, QString> Texts = {
        {QStringLiteral("strSmkcCtrl"), QStringLiteral("Strg+")},
        {QStringLiteral("strSmkcShift"), QStringLiteral("Umsch+")},
        {QStringLiteral("strSmkcDel"), QStringLiteral("Entf")},
        {QStringLiteral("strSmkcDown"), QStringLiteral("Unten")},
    };
};

QKeySequence KeysOf(const char *AText)
{
    return QKeySequence(QLatin1String(AText));
}

} // namespace

TEST(ShortCuts, TextsInEnglish)
{
    const TShortCutKeyNames english = EnglishShortCutKeyNames();
    // A value is a Windows virtual-key code combined with modifier bits. F1 is 0x70, so 0x70 + 10
    // is F11; the keypad digits start at 0x60, so 0x60 + 5 is Num 5. Each row is checked in both
    // directions, and no shortcut corresponds to the empty text.
    const struct
    {
        TShortCut ShortCut;
        const char *Text;
    } cases[] = {
        {scCtrl | scShift | 0x31, "Shift+Ctrl+1"}, {scCtrl | 0x41, "Ctrl+A"},   {0x70 + 10, "F11"},
        {0x2E, "Del"},                             {scAlt | 0x28, "Alt+Down"}, {0x21, "PgUp"},
        {scShift | 0x08, "Shift+BkSp"},            {0x1B, "Esc"},              {0x0D, "Enter"},
        {0x60 + 5, "Num 5"},                       {0xBD, "-"},                {scNone, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ShortCutToText(c.ShortCut, english), QLatin1String(c.Text)) << c.Text;
        EXPECT_EQ(TextToShortCut(QLatin1String(c.Text), english), c.ShortCut) << c.Text;
    }
    // Modifiers in any order and any case.
    EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+Shift+1"), english), scCtrl | scShift | 0x31);
    EXPECT_EQ(TextToShortCut(QStringLiteral("ctrl+a"), english), scCtrl | 0x41);
    // A modifier without a key, an unknown modifier, an unknown key and a text without a plus
    // sign. None of them may give a partial result such as Ctrl alone.
    for (const char *unreadable : {"Ctrl+", "Hyper+A", "Ctrl+Nothing", "A B"})
        EXPECT_EQ(TextToShortCut(QLatin1String(unreadable), english), scNone) << unreadable;
}

TEST(ShortCuts, QtKeyCombinations)
{
    // The two minus keys have different codes, 0xBD on the main keyboard and 0x6D on the keypad.
    // KeypadModifier keeps them apart on the Qt side, so both survive the way back.
    const struct
    {
        TShortCut ShortCut;
        QKeySequence Keys;
    } cases[] = {
        {scCtrl | scShift | 0x31, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1)},
        {0x70 + 10, KeysOf("F11")},
        {scAlt | 0x2E, KeysOf("Alt+Del")},
        {0x60 + 5, QKeySequence(Qt::KeypadModifier | Qt::Key_5)},
        {0xBD, KeysOf("-")},
        {0x6D, QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ShortCutToKeySequence(c.ShortCut), c.Keys) << c.ShortCut;
        EXPECT_EQ(KeySequenceToShortCut(c.Keys), c.ShortCut) << c.ShortCut;
    }
    EXPECT_TRUE(ShortCutToKeySequence(scNone).isEmpty());
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence()), scNone);
    // A key without a counterpart gives no shortcut instead of a wrong code.
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::Key_VolumeUp)), scNone);
}

TEST(ShortCuts, EveryCommonKeyRoundTrips)
{
    // Pins the number itself and not only the constants: 0x6000 for Shift and Ctrl together, plus
    // 0x31 for the key 1.
    EXPECT_EQ(ShortCutToText(0x6031, EnglishShortCutKeyNames()), QStringLiteral("Shift+Ctrl+1"));
    EXPECT_EQ(ShortCutToKeySequence(0x6031), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1));
    EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+Shift+1")), 0x6031);
    // Del, Ins, the four arrows, PgUp and PgDn. The loops below add the letters and digits, whose
    // codes equal their ASCII characters, and F1 to F12 from 0x70 to 0x7B.
    QList<quint8> keys = {0x2E, 0x2D, 0x25, 0x26, 0x27, 0x28, 0x21, 0x22};
    for (quint8 key = 'A'; key <= 'Z'; ++key)
        keys << key;
    for (quint8 key = '0'; key <= '9'; ++key)
        keys << key;
    for (quint8 key = 0x70; key <= 0x7B; ++key)
        keys << key;
    // Seven combinations over 56 keys give 392 shortcuts. Each goes through the Qt sequence and
    // through the text and must come back as the same number.
    const TShortCut modifiers[] = {scNone, scShift, scCtrl, scAlt, scCtrl | scShift, scAlt | scShift, scCtrl | scAlt};
    for (const quint8 key : keys) {
        for (const TShortCut modifier : modifiers) {
            const TShortCut shortCut = modifier | key;
            const QKeySequence sequence = ShortCutToKeySequence(shortCut);
            EXPECT_FALSE(sequence.isEmpty()) << shortCut;
            EXPECT_EQ(KeySequenceToShortCut(sequence), shortCut) << shortCut;
            // Without a table of names, both calls use the names of the active language.
            EXPECT_EQ(TextToShortCut(ShortCutToText(shortCut)), shortCut) << shortCut;
        }
    }
}

TEST(ShortCuts, ActiveLanguageFallsBackToEnglishNames)
{
    // Has to stay in scope for the whole case, as its destructor takes the language away.
    TFixtureLanguage german;
    EXPECT_EQ(ShortCutToText(scCtrl | scShift | 0x2E), QStringLiteral("Umsch+Strg+Entf"));
    EXPECT_EQ(TextToShortCut(QStringLiteral("Umsch+Strg+Entf")), scCtrl | scShift | 0x2E);
    // Stored before the language changed.
    EXPECT_EQ(TextToShortCut(QStringLiteral("Shift+Ctrl+Del")), scCtrl | scShift | 0x2E);
    // The fixture calls this key "Unten" and has no name for Alt, so the text is readable only
    // through the English names.
    EXPECT_EQ(TextToShortCut(QStringLiteral("Alt+Down")), scAlt | 0x28);
    EXPECT_EQ(TextToShortCut(QStringLiteral("Nothing")), scNone);
}

class ActionsShortcutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(Folder.isValid());
        // Registry values that earlier cases left.
        TRegIniFile registry{QString()};
        // Registry values outlast a case, so the section is emptied first. The empty path opens
        // the root, where the section lies.
        registry.EraseSection(QStringLiteral("Shortcuts"));
        registry.UpdateFile();
    }
    // The list only satisfies the helper's signature and is dropped. Owner holds the action, and
    // ActionList(&Owner) finds it there.
    QAction *Add(const char *AName, const char *AShortcut, const char *ACategory = "File")
    {
        QList<QAction *> added;
        return AddWindowAction(Owner, added, AName, "", ACategory, AShortcut);
    }

    QTemporaryDir Folder;
    QObject Owner;
};

TEST_F(ActionsShortcutsTest, RoundTripThroughTheRegistryAndAFile)
{
    // An empty file name stands for the registry, so the same steps run once against each kind of
    // store.
    for (const QString &file : {QString(), Folder.filePath(QStringLiteral("keys.ini"))}) {
        SCOPED_TRACE(file.toStdString());
        QAction *connect = Add("aConnect", "Ctrl+Shift+1");
        QAction *none = Add("aNone", "");
        QAction *uncategorised = Add("aHidden", "F5", "");
        SaveActionsShortcuts(file, ActionList(&Owner));
        // Each action now differs from what was saved, so a load that did nothing would be
        // noticed.
        connect->setShortcut(QKeySequence());
        none->setShortcut(KeysOf("F2"));
        uncategorised->setShortcut(KeysOf("F6"));
        LoadActionsShortcuts(file, ActionList(&Owner));
        EXPECT_EQ(connect->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1));
        EXPECT_TRUE(none->shortcut().isEmpty()) << "saved without a shortcut";
        EXPECT_EQ(uncategorised->shortcut(), KeysOf("F6")) << "actions without a category are not loaded";
        // The second round adds actions with the same names, so those of this round are removed
        // first.
        qDeleteAll(ActionList(&Owner));
    }
    // The registry's values lie in "Shortcuts" directly under HKEY_CURRENT_USER.
    const TRegIniFile registry{QString()};
    EXPECT_EQ(registry.ReadString(QStringLiteral("Shortcuts"), QStringLiteral("aConnect"), QString()),
              QStringLiteral("Shift+Ctrl+1"));
    // An action without a category is not saved either, so F5 never reached the store.
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("Shortcuts"), QStringLiteral("aHidden")));
}

TEST_F(ActionsShortcutsTest, FileValuesThatDoNotFit)
{
    // The file is written by hand to hold an unknown name, an unreadable text and English key
    // names, and to lack a value for aMissing.
    const QString file = Folder.filePath(QStringLiteral("keys.ini"));
    {
        TIniFile ini(file);
        ini.WriteString(QStringLiteral("Shortcuts"), QStringLiteral("aUnknown"), QStringLiteral("Ctrl+U"));
        ini.WriteString(QStringLiteral("Shortcuts"), QStringLiteral("aBroken"), QStringLiteral("Ctrl+Nothing"));
        ini.WriteString(QStringLiteral("Shortcuts"), QStringLiteral("aEnglish"), QStringLiteral("Shift+Ctrl+Del"));
        ini.UpdateFile();
    }
    QAction *missing = Add("aMissing", "F3");
    QAction *broken = Add("aBroken", "F4");
    // Starts without a shortcut, so the one found after loading must come from the file.
    QAction *english = Add("aEnglish", "");
    // Active during the load, so the English text in the file meets key names of another language.
    TFixtureLanguage german;
    LoadActionsShortcuts(file, ActionList(&Owner));
    EXPECT_EQ(missing->shortcut(), KeysOf("F3")) << "a missing value keeps the shortcut";
    EXPECT_TRUE(broken->shortcut().isEmpty()) << "an unreadable text gives none";
    EXPECT_EQ(english->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete))
        << "English key names load under another language";
    EXPECT_EQ(ActionList(&Owner).size(), 3) << "an unknown action name is ignored";
}
