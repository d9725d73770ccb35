#pragma once
// One built-in row of the translation table: its key and its English text. A key is a message
// id ("IDS_59", "WSE_10061", "strSC_0") or a control text "form.component.property". Each unit
// that owns texts keeps its rows in a constant array; the table gathers them in one place.
#include <span>

struct TTranslationRow
{
    const char *Key;
    const char *English;
};

using TTranslationRows = std::span<const TTranslationRow>;
