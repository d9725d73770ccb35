/*
 * Converts keyboard shortcuts between the stored 16-bit value, its text and a Qt key sequence. The
 * conversions share one key table, built on first use, and search it by virtual-key code, by name,
 * or by Qt key plus keypad flag. Key names are passed in as a TShortCutKeyNames set, so the same
 * code writes and reads both the active language and English. Modifier names have to carry their
 * own separator ("Ctrl+"), because texts are joined and split without adding one.
 */
#include "dialogs/options/ovShortCuts.h"

#include "engine/globals/ovServices.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/translations/ovMessageTexts.h"

#include <QList>

namespace {

constexpr TShortCut KeyMask = 0x00FF;

// The translated key names and the fields that hold them.
struct TKeyNameField
{
    TMessageText Id;
    QString TShortCutKeyNames::*Name;
};
// Both name sets are filled by walking this table, so a field added to TShortCutKeyNames needs a
// row here or it stays empty in every language.
constexpr TKeyNameField kKeyNameFields[] = {
    {strSmkcAlt, &TShortCutKeyNames::Alt},     {strSmkcCtrl, &TShortCutKeyNames::Ctrl},
    {strSmkcShift, &TShortCutKeyNames::Shift}, {strSmkcDel, &TShortCutKeyNames::Del},
    {strSmkcIns, &TShortCutKeyNames::Ins},     {strSmkcDown, &TShortCutKeyNames::Down},
    {strSmkcRight, &TShortCutKeyNames::Right}, {strSmkcUp, &TShortCutKeyNames::Up},
    {strSmkcLeft, &TShortCutKeyNames::Left},   {strSmkcHome, &TShortCutKeyNames::Home},
    {strSmkcEnd, &TShortCutKeyNames::End},     {strSmkcPgDn, &TShortCutKeyNames::PgDn},
    {strSmkcPgUp, &TShortCutKeyNames::PgUp},   {strSmkcSpace, &TShortCutKeyNames::Space},
    {strSmkcEnter, &TShortCutKeyNames::Enter}, {strSmkcEsc, &TShortCutKeyNames::Esc},
    {strSmkcTab, &TShortCutKeyNames::Tab},     {strSmkcBkSp, &TShortCutKeyNames::BkSp},
};

// One key: its virtual-key code, its Qt key and, for the keys of the number pad, the keypad flag;
// its name is either translated (Name) or fixed (Fixed).
struct TKey
{
    quint8 Vk;
    Qt::Key Key;
    bool Keypad = false;
    // A pointer to a member rather than a text, so one table serves any set of names; when it is
    // null, Fixed holds the name.
    QString TShortCutKeyNames::*Name = nullptr;
    QString Fixed;
};

const QList<TKey> &Keys()
{
    // Built once and never changed afterwards, so the pointers KeyOfVk returns into it stay valid.
    static const QList<TKey> keys = [] {
        using N = TShortCutKeyNames;
        QList<TKey> result = {
            {0x08, Qt::Key_Backspace, false, &N::BkSp, {}}, {0x09, Qt::Key_Tab, false, &N::Tab, {}},
            {0x0D, Qt::Key_Return, false, &N::Enter, {}},   {0x1B, Qt::Key_Escape, false, &N::Esc, {}},
            {0x20, Qt::Key_Space, false, &N::Space, {}},    {0x21, Qt::Key_PageUp, false, &N::PgUp, {}},
            {0x22, Qt::Key_PageDown, false, &N::PgDn, {}},  {0x23, Qt::Key_End, false, &N::End, {}},
            {0x24, Qt::Key_Home, false, &N::Home, {}},      {0x25, Qt::Key_Left, false, &N::Left, {}},
            {0x26, Qt::Key_Up, false, &N::Up, {}},          {0x27, Qt::Key_Right, false, &N::Right, {}},
            {0x28, Qt::Key_Down, false, &N::Down, {}},      {0x2D, Qt::Key_Insert, false, &N::Ins, {}},
            {0x2E, Qt::Key_Delete, false, &N::Del, {}},
        };
        // Digits and letters have consecutive codes in both numberings: i = 5 gives 0x35,
        // Qt::Key_5 and the name "5".
        for (int i = 0; i < 10; ++i)
            result.append({quint8(0x30 + i), Qt::Key(Qt::Key_0 + i), false, nullptr, QString(QChar(u'0' + i))});
        for (int i = 0; i < 26; ++i)
            result.append({quint8(0x41 + i), Qt::Key(Qt::Key_A + i), false, nullptr, QString(QChar(u'A' + i))});
        // The number pad shares the Qt keys of the digit row; only the keypad flag tells 0x65
        // ("Num 5") from 0x35 ("5").
        for (int i = 0; i < 10; ++i)
            result.append({quint8(0x60 + i), Qt::Key(Qt::Key_0 + i), true, nullptr, QStringLiteral("Num %1").arg(i)});
        const struct
        {
            quint8 Vk;
            Qt::Key Key;
            bool Keypad;
            const char *Name;
        } others[] = {
            {0x6A, Qt::Key_Asterisk, true, "Num *"}, {0x6B, Qt::Key_Plus, true, "Num +"},
            {0x6D, Qt::Key_Minus, true, "Num -"},    {0x6E, Qt::Key_Period, true, "Num Del"},
            {0x6F, Qt::Key_Slash, true, "Num /"},    {0xBA, Qt::Key_Semicolon, false, ";"},
            {0xBB, Qt::Key_Equal, false, "="},       {0xBC, Qt::Key_Comma, false, ","},
            {0xBD, Qt::Key_Minus, false, "-"},       {0xBE, Qt::Key_Period, false, "."},
            {0xBF, Qt::Key_Slash, false, "/"},       {0xC0, Qt::Key_QuoteLeft, false, "`"},
            {0xDB, Qt::Key_BracketLeft, false, "["}, {0xDC, Qt::Key_Backslash, false, "\\"},
            {0xDD, Qt::Key_BracketRight, false, "]"}, {0xDE, Qt::Key_Apostrophe, false, "'"},
        };
        for (const auto &other : others)
            result.append({other.Vk, other.Key, other.Keypad, nullptr, QLatin1String(other.Name)});
        // The code counts from 0 and the name from 1: i = 11 gives 0x7B, Qt::Key_F12 and "F12".
        for (int i = 0; i < 24; ++i)
            result.append({quint8(0x70 + i), Qt::Key(Qt::Key_F1 + i), false, nullptr, QStringLiteral("F%1").arg(i + 1)});
        return result;
    }();
    return keys;
}

// Null for a code the table lacks, 0 included; callers turn that into an empty result.
const TKey *KeyOfVk(quint8 AVk)
{
    for (const TKey &key : Keys()) {
        if (key.Vk == AVk)
            return &key;
    }
    return nullptr;
}

QString KeyName(const TKey &AKey, const TShortCutKeyNames &ANames)
{
    return AKey.Name ? ANames.*AKey.Name : AKey.Fixed;
}

// Removes APrefix from the front of AText when it stands there (without regard to case).
bool TakePrefix(QString &AText, const QString &APrefix)
{
    // Any text starts with an empty string, so without the first test an empty modifier name would
    // count as found on each pass and the loop in TextToShortCut would never end.
    if (APrefix.isEmpty() || !AText.startsWith(APrefix, Qt::CaseInsensitive))
        return false;
    AText.remove(0, APrefix.size());
    return true;
}

} // namespace

TShortCutKeyNames EnglishShortCutKeyNames()
{
    // The English texts are set up on the first call only; each call then copies them into a new
    // set of names.
    static const TMessageTexts english(*BuiltInTranslationTable(), 1);
    TShortCutKeyNames names;
    for (const TKeyNameField &field : kKeyNameFields)
        names.*field.Name = english.Text(field.Id);
    return names;
}

TShortCutKeyNames ShortCutKeyNames()
{
    // Starts from the English names because each one is also handed to MainText along with its
    // message id.
    TShortCutKeyNames names = EnglishShortCutKeyNames();
    for (const TKeyNameField &field : kKeyNameFields)
        names.*field.Name = MainText(MessageTextId(field.Id), names.*field.Name);
    return names;
}

QString ShortCutToText(TShortCut AShortCut, const TShortCutKeyNames &ANames)
{
    const TKey *key = KeyOfVk(quint8(AShortCut & KeyMask));
    if (!key)
        return QString();
    // The order is fixed as Shift, Ctrl, Alt, key: 0x6031 becomes "Shift+Ctrl+1" with the English
    // names.
    QString result;
    if (AShortCut & scShift)
        result += ANames.Shift;
    if (AShortCut & scCtrl)
        result += ANames.Ctrl;
    if (AShortCut & scAlt)
        result += ANames.Alt;
    return result + KeyName(*key, ANames);
}

TShortCut TextToShortCut(const QString &AText, const TShortCutKeyNames &ANames)
{
    QString rest = AText;
    TShortCut modifiers = 0;
    // Repeats until a pass finds no modifier, which allows them in any order. "Shift+Ctrl+1" loses
    // "Shift+" in the first pass and "Ctrl+" in the second; the third finds nothing and leaves
    // "1", so the result is 0x2000 | 0x4000 | 0x31 = 0x6031. A repeated modifier only sets its bit
    // again.
    for (bool found = true; found;) {
        found = false;
        for (const auto &[name, flag] : {std::pair{ANames.Ctrl, scCtrl}, {ANames.Shift, scShift}, {ANames.Alt, scAlt}}) {
            if (TakePrefix(rest, name)) {
                modifiers |= flag;
                found = true;
            }
        }
    }
    // Modifiers without a key, such as "Ctrl+" alone, are no shortcut.
    if (rest.isEmpty())
        return scNone;
    for (const TKey &key : Keys()) {
        // Compares the whole rest, so "F1" cannot match "F12"; should two keys share a name, the
        // earlier one in the table wins.
        if (KeyName(key, ANames).compare(rest, Qt::CaseInsensitive) == 0)
            return TShortCut(modifiers | key.Vk);
    }
    return scNone;
}

QString ShortCutToText(TShortCut AShortCut)
{
    return ShortCutToText(AShortCut, ShortCutKeyNames());
}

TShortCut TextToShortCut(const QString &AText)
{
    const TShortCut result = TextToShortCut(AText, ShortCutKeyNames());
    // With another active language the first reading of "Ctrl+1" finds no modifier it knows and no
    // key called "Ctrl+1", so it gives scNone and the English names get their turn.
    return result != scNone ? result : TextToShortCut(AText, EnglishShortCutKeyNames());
}

QKeySequence ShortCutToKeySequence(TShortCut AShortCut)
{
    const TKey *key = KeyOfVk(quint8(AShortCut & KeyMask));
    if (!key)
        return QKeySequence();
    Qt::KeyboardModifiers modifiers;
    if (AShortCut & scShift)
        modifiers |= Qt::ShiftModifier;
    if (AShortCut & scCtrl)
        modifiers |= Qt::ControlModifier;
    if (AShortCut & scAlt)
        modifiers |= Qt::AltModifier;
    // Without this flag 0x61 (number pad 1) and 0x31 (digit 1) would give the same sequence, and
    // KeySequenceToShortCut could not find its way back.
    if (key->Keypad)
        modifiers |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, key->Key));
}

TShortCut KeySequenceToShortCut(const QKeySequence &ASequence)
{
    // Must come before the access to the first combination, which an empty sequence does not have.
    if (ASequence.isEmpty())
        return scNone;
    const QKeyCombination combination = ASequence[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    for (const TKey &key : Keys()) {
        // Key and keypad flag must both match: Qt::Key_Minus is 0x6D with the flag and 0xBD
        // without it.
        if (key.Key != combination.key() || key.Keypad != keypad)
            continue;
        TShortCut result = key.Vk;
        if (modifiers.testFlag(Qt::ShiftModifier))
            result |= scShift;
        if (modifiers.testFlag(Qt::ControlModifier))
            result |= scCtrl;
        if (modifiers.testFlag(Qt::AltModifier))
            result |= scAlt;
        return result;
    }
    return scNone;
}
