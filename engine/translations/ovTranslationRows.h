#pragma once
// One built-in row of the translation table: its key, its English text and, where the program
// ships them, its German, French and Spanish texts. A key is a message id ("IDS_59",
// "WSE_10061", "strSC_0") or a control text "form.component.property". Each unit that owns texts
// keeps its rows in a constant array; the table gathers them in one place.
#include <span>

struct TTranslationRow
{
    const char *Key;
    const char *English;
    // Null for no text: the table falls back to English.
    const char *German = nullptr;
    const char *French = nullptr;
    const char *Spanish = nullptr;
};

using TTranslationRows = std::span<const TTranslationRow>;
