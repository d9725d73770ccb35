/*
 * Holds a constant table that pairs message ids with the English key names and hands it out as
 * translation rows.
 */
#include "engine/options/ovShortcutKeyNames.h"

namespace {

// The modifier names include their plus sign; the names of the other keys stand alone.
constexpr TTranslationRow kRows[] = {
    {"strSmkcAlt", "Alt+"},
    {"strSmkcCtrl", "Ctrl+"},
    {"strSmkcShift", "Shift+"},
    {"strSmkcDel", "Del"},
    {"strSmkcIns", "Ins"},
    {"strSmkcDown", "Down"},
    {"strSmkcRight", "Right"},
    {"strSmkcUp", "Up"},
    {"strSmkcLeft", "Left"},
    {"strSmkcHome", "Home"},
    {"strSmkcEnd", "End"},
    {"strSmkcPgDn", "PgDn"},
    {"strSmkcPgUp", "PgUp"},
    {"strSmkcSpace", "Space"},
    {"strSmkcEnter", "Enter"},
    {"strSmkcEsc", "Esc"},
    {"strSmkcTab", "Tab"},
    {"strSmkcBkSp", "BkSp"},
};

} // namespace

TTranslationRows ShortcutKeyNameRows()
{
    // The table has static storage, so it outlives every caller.
    return kRows;
}
