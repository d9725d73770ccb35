#include "engine/translations/ovMainFormTexts.h"

namespace {

constexpr TTranslationRow kRows[] = {
    // The help file in the program folder, one per language.
    {"IDS_HELP", "help.chm", "hilfe.chm", "aide.chm", "ayuda.chm"},
    {"IDS_33", "You have specified to load transfer tasks at this start.\nDo you want to load them now?"},
};

} // namespace

TTranslationRows MainFormTextRows()
{
    return kRows;
}
