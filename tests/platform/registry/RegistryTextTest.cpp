/*
 * Checks the text form of a hive in memory, without touching a file. RegistryText::Format turns a
 * tree of RegistryKey objects into bytes, and Parse fills an empty tree from such bytes, returning
 * an empty string on success or a message that starts with the line number. The tests make round
 * trips with difficult names and texts, then feed Parse hand-written, damaged and cut-off input.
 * The rule behind the last two is that whatever Parse does keep must be correct.
 */
#include "platform/core/AnsiCodePage.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryText.h"

#include <gtest/gtest.h>

namespace {

// Decodes each of the 256 byte values once, which brings in the control characters, the quote and
// the backslash along with the upper half of the code page.
QString allAnsiCharacters()
{
    QByteArray bytes;
    // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return AnsiCodePage::decode(bytes);
}

// Texts that must survive the file exactly, as value names and as string data.
QList<QString> awkwardTexts()
{
    // Includes text that looks like the format's own syntax or escapes, and lone surrogates, which
    // UTF-8 cannot carry as they are. The entries also serve as value names in one key, so a new
    // one must differ from the others by more than case, or it would replace a value and upset the
    // counts.
    return {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("with \"quotes\" and \\backslashes\\"),
        QStringLiteral("\\u0041 is no escape here"),
        QString(QChar(0)) + QStringLiteral("NUL first, then ") + QChar(0),
        QStringLiteral("cr\rlf\ncrlf\r\n"),
        QStringLiteral("\ttab and trailing blanks  "),
        QStringLiteral("=;[]#@ dword:00000001"),
        QStringLiteral("\u00DCn\u00EFc\u00F6d\u00E9 \u65E5\u672C\u8A9E \U0001F600"),
        QString(QChar(0xD800)) + QStringLiteral("lone high"),
        QStringLiteral("lone low") + QChar(0xDC00),
        QString(QChar(0xDC00)) + QChar(0xD800), // a pair in the wrong order
        QStringLiteral("\u007F\u0081\u008D\u009F\uFEFF\u2028"),
        allAnsiCharacters(),
    };
}

} // namespace

TEST(RegistryText, StringsAndNamesSurviveExactly)
{
    const QList<QString> texts = awkwardTexts();
    RegistryKey root;
    RegistryKey *key = root.CreatePath({QStringLiteral("Software"), QStringLiteral("Test")});
    for (int i = 0; i < texts.size(); ++i) {
        // DataType is left alone: a new value is expected to be a string, which the check after
        // the read confirms.
        RegistryValue value;
        value.Name = texts[i];
        // Each text is used once as a name and once as data, shifted by one so that a mix-up of
        // the two would show. With 14 texts, the last value, number 13, gets text (13 + 1) % 14 =
        // 0, the empty one.
        value.Text = texts[(i + 1) % texts.size()];
        key->SetValue(value);
    }
    const QByteArray file = RegistryText::Format(root);

    RegistryKey read;
    EXPECT_EQ(RegistryText::Parse(file, read), QString());
    // The path is looked up in another case than it was created in.
    const RegistryKey *readKey = read.FindPath({QStringLiteral("software"), QStringLiteral("TEST")});
    ASSERT_NE(readKey, nullptr);
    EXPECT_EQ(readKey->ValueNames().size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        const RegistryValue *value = readKey->FindValue(texts[i]);
        ASSERT_NE(value, nullptr) << i;
        // FindValue ignores case, so finding the value does not prove that its name came back
        // exactly.
        EXPECT_EQ(value->Name, texts[i]) << i;
        EXPECT_EQ(value->DataType, rdString) << i;
        EXPECT_EQ(value->Text, texts[(i + 1) % texts.size()]) << i;
    }
    // The signature, a blank line and a header for each of the two keys, then one line per
    // value: nothing in a name or a text breaks a line.
    EXPECT_EQ(file.count('\n'), 1 + 2 * 2 + texts.size());
}

TEST(RegistryText, DwordsSurviveExactly)
{
    // Includes both sides of the signed limit, so a detour through a signed number would show.
    const quint32 numbers[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xDEADBEEFu};
    RegistryKey root;
    for (quint32 number : numbers) {
        RegistryValue value;
        value.Name = QString::number(number);
        value.DataType = rdInteger;
        value.Number = number;
        root.SetValue(value);
    }
    const QByteArray file = RegistryText::Format(root);
    // Values set on the root itself stand under the empty header "[]". Dwords are written with
    // eight lower-case digits, padded with zeros; 3735928559 is 0xDEADBEEF in decimal.
    EXPECT_TRUE(file.contains("\n[]\n\"0\"=dword:00000000\n") && file.contains("\"3735928559\"=dword:deadbeef\n")) << file.constData();

    RegistryKey read;
    EXPECT_EQ(RegistryText::Parse(file, read), QString());
    for (quint32 number : numbers) {
        const RegistryValue *value = read.FindValue(QString::number(number));
        ASSERT_NE(value, nullptr) << number;
        EXPECT_EQ(value->DataType, rdInteger);
        EXPECT_EQ(value->Number, number);
    }
}

TEST(RegistryText, KeysKeepTheirSpellingAndEmptyKeysSurvive)
{
    RegistryKey root;
    root.CreatePath({QStringLiteral("Software"), QStringLiteral("Keltrix"), QStringLiteral("ORVO-FTP 10")});
    // "SOFTWARE" finds the existing "Software" instead of adding a second key, and the first
    // spelling stays. The brackets in the other name check that a "]" inside a header does not end
    // it early.
    root.CreatePath({QStringLiteral("SOFTWARE"), QStringLiteral("odd [name] \"quoted\"")});
    RegistryKey read;
    ASSERT_EQ(RegistryText::Parse(RegistryText::Format(root), read), QString());
    EXPECT_EQ(read.KeyNames(), QStringList{QStringLiteral("Software")});
    EXPECT_EQ(read.FindKey(QStringLiteral("software"))->KeyNames(),
              (QStringList{QStringLiteral("Keltrix"), QStringLiteral("odd [name] \"quoted\"")}));
    EXPECT_NE(read.FindPath({QStringLiteral("software"), QStringLiteral("KELTRIX"), QStringLiteral("orvo-ftp 10")}), nullptr);
}

TEST(RegistryText, KeyNames)
{
    struct Case { QString name; bool valid; };
    // Lengths from 1 to 255 pass, 0 and 256 do not. A backslash separates the levels of a path, so
    // no name may contain one. Line breaks, control characters and lone surrogates are refused
    // here although value names may hold them.
    const Case cases[] = {
        {QStringLiteral("Settings"), true},
        {QStringLiteral("ORVO-FTP 10"), true},
        {QStringLiteral("[x] \"y\" \u65E5"), true},
        {QString(255, u'k'), true},
        {QString(), false},
        {QString(256, u'k'), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("line\nbreak"), false},
        {QString(QChar(0)), false},
        {QString(QChar(0x85)), false},
        {QString(QChar(0xD800)), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RegistryKey::IsValidKeyName(c.name), c.valid) << c.name.toStdString();
}

TEST(RegistryText, HandWrittenFilesAreRead)
{
    // Has what an editor may leave behind: a byte order mark, CRLF line ends, a comment, a blank
    // line and no line end after the last value. Upper-case hex digits are accepted too, and the
    // two escapes of "Pair" must join into one character.
    const QByteArray file = "\xEF\xBB\xBFORVO-FTP Registry 1\r\n"
                            "; a comment\r\n"
                            "\r\n"
                            "[Software\\Keltrix]\r\n"
                            "\"Name\"=\"Value\"\r\n"
                            "\"Pair\"=\"\\ud83d\\ude00\"\r\n"
                            "\"Number\"=dword:0000002A";
    RegistryKey root;
    EXPECT_EQ(RegistryText::Parse(file, root), QString());
    const RegistryKey *key = root.FindPath({QStringLiteral("Software"), QStringLiteral("Keltrix")});
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->FindValue(QStringLiteral("name"))->Text, QStringLiteral("Value"));
    EXPECT_EQ(key->FindValue(QStringLiteral("Pair"))->Text, QStringLiteral("\U0001F600"));
    EXPECT_EQ(key->FindValue(QStringLiteral("NUMBER"))->Number, 42u);

    RegistryKey empty;
    // Input with nothing but blank lines is an empty hive, not an error, even though the signature
    // is missing.
    EXPECT_EQ(RegistryText::Parse(QByteArray(), empty), QString());
    EXPECT_EQ(RegistryText::Parse("\n \n", empty), QString());
}

TEST(RegistryText, DamageStopsTheReadAndKeepsWhatCameBefore)
{
    struct Case { QByteArray line; };
    // Each row is one broken line: strings, names or headers without an end, bad escapes, dwords
    // without exactly eight hex digits, an unknown type, text after the value, blanks around the
    // equals sign, invalid key names or bytes that are not UTF-8.
    const Case cases[] = {
        {"\"B\"=\"2"},
        {"\"B\"=\"2\\"},
        {"\"B\"=\"\\q\""},
        {"\"B\"=\"\\u12\""},
        {"\"B\"=\"\\u12G4\""},
        {"\"B\"=dword:1234567"},
        {"\"B\"=dword:123456789"},
        {"\"B\"=dword:1234567g"},
        {"\"B\"=hex:00"},
        {"\"B\"=\"2\" trailing"},
        {"\"B\""},
        {"\"B\" = \"2\""},
        {"\"B"},
        {"[K\\]"},
        {"[K\\\\L]"},
        {"[K"},
        {"[\x01]"},
        {"garbage"},
        {QByteArray(16, '\0')},
        {"\"B\"=\"\xFF\xFE\""},
    };
    for (const Case &c : cases) {
        const QByteArray file = "ORVO-FTP Registry 1\n[K]\n\"A\"=\"1\"\n" + c.line + "\n\"C\"=\"3\"\n";
        RegistryKey root;
        const QString error = RegistryText::Parse(file, root);
        EXPECT_TRUE(error.startsWith(QStringLiteral("line 4: "))) << c.line.constData() << " -> " << error.toStdString();
        const RegistryKey *key = root.FindKey(QStringLiteral("K"));
        ASSERT_NE(key, nullptr) << c.line.constData();
        EXPECT_EQ(key->ValueNames(), QStringList{QStringLiteral("A")}) << c.line.constData();
    }

    RegistryKey root;
    // A foreign signature is refused before anything is taken from the file.
    EXPECT_TRUE(RegistryText::Parse("REGEDIT4\n[K]\n", root).startsWith(QStringLiteral("line 1: ")));
    EXPECT_EQ(root.KeyNames(), QStringList());
    // A value needs a header before it; even the root's own values stand under "[]".
    EXPECT_TRUE(RegistryText::Parse("ORVO-FTP Registry 1\n\"A\"=\"1\"\n", root).startsWith(QStringLiteral("line 2: ")));
}

TEST(RegistryText, EveryTruncationReadsSafely)
{
    RegistryKey root;
    RegistryKey *key = root.CreatePath({QStringLiteral("Software"), QStringLiteral("Test")});
    const QList<QString> texts = awkwardTexts();
    for (int i = 0; i < texts.size(); ++i) {
        RegistryValue text;
        text.Name = QStringLiteral("S%1").arg(i);
        text.Text = texts[i];
        key->SetValue(text);
        RegistryValue number;
        number.Name = QStringLiteral("D%1").arg(i);
        number.DataType = rdInteger;
        // The factor fills all eight digits for the later values, for example 0x0D1A2734 for i =
        // 13, so a number that lost digits would differ.
        number.Number = 0x01020304u * static_cast<quint32>(i);
        key->SetValue(number);
    }
    const QByteArray file = RegistryText::Format(root);
    // Tries every length short of the whole file, so cuts also fall inside escapes, numbers and
    // headers. The result of Parse is ignored, because a cut may or may not be an error.
    for (qsizetype size = 0; size < file.size(); ++size) {
        RegistryKey read;
        RegistryText::Parse(file.left(size), read);
        const RegistryKey *readKey = read.FindPath({QStringLiteral("Software"), QStringLiteral("Test")});
        // The cut came before the header of this key was complete, so there is nothing to compare.
        if (!readKey)
            continue;
        // Whatever was read is exactly what was written.
        for (const QString &name : readKey->ValueNames()) {
            const RegistryValue *original = key->FindValue(name);
            const RegistryValue *value = readKey->FindValue(name);
            // A null here means that a shortened name was taken for a real one.
            ASSERT_NE(original, nullptr) << size;
            EXPECT_EQ(value->DataType, original->DataType) << size;
            EXPECT_EQ(value->Text, original->Text) << size;
            EXPECT_EQ(value->Number, original->Number) << size;
        }
    }
}
