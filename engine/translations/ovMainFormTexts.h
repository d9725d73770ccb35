#pragma once
// The message texts of the main window's own table ("IDS_..." ids of the window itself).
#include "engine/translations/ovTranslationRows.h"

TTranslationRows MainFormTextRows();
