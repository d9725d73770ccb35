#pragma once
// The program's own texts: the rows of every unit that owns texts, gathered in one place.
#include "engine/translations/ovTranslationRows.h"
#include "engine/translations/ovTranslationTable.h"

#include <memory>
#include <vector>

/// The rows of every unit, in one list; an engine unit with texts adds its rows here, a unit
/// above the engine (a dialog) through a TTranslationRowsRegistrar.
std::vector<TTranslationRows> BuiltInTranslationRows();

/// Adds the rows of a unit above the engine to the built-in rows. Define it as a static object in
/// the .cpp file that holds the unit's own code, so that the linker keeps it wherever the unit
/// is used; it runs before main, so before the table is first made.
struct TTranslationRowsRegistrar
{
    explicit TTranslationRowsRegistrar(TTranslationRows ARows);
};

/// The table of the built-in rows, made once.
std::shared_ptr<const TTranslationTable> BuiltInTranslationTable();
