#pragma once
// The program's own texts: the rows of every unit that owns texts, gathered in one place.
#include "engine/ovTranslationRows.h"
#include "engine/ovTranslationTable.h"

#include <memory>
#include <vector>

/// The rows of every unit, in one list; a unit with texts adds its rows here.
std::vector<TTranslationRows> BuiltInTranslationRows();

/// The table of the built-in rows, made once.
std::shared_ptr<const TTranslationTable> BuiltInTranslationTable();
