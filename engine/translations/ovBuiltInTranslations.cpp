/*
 * Gathers the text rows of the engine units and of self-registered units into one list and builds
 * one shared table from it. The table is built on the first BuiltInTranslationTable call and kept,
 * so rows registered later do not reach it.
 */
#include "engine/translations/ovBuiltInTranslations.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/ovShortcutKeyNames.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/tasks/ovTaskTexts.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "engine/translations/ovLangDispatcher.h"
#include "engine/translations/ovLogTexts.h"
#include "engine/translations/ovMainFormTexts.h"

namespace {

std::vector<TTranslationRows> &RegisteredRows()
{
    // Constructed on first use, so a registrar in another source file can add rows whatever order
    // static objects are initialised in.
    static std::vector<TTranslationRows> rows;
    return rows;
}

} // namespace

TTranslationRowsRegistrar::TTranslationRowsRegistrar(TTranslationRows ARows)
{
    RegisteredRows().push_back(ARows);
}

std::vector<TTranslationRows> BuiltInTranslationRows()
{
    std::vector<TTranslationRows> result{
        OrvoGlobalsTextRows(),
        TransferStateTextRows(),
        TaskTextRows(),
        ShortcutKeyNameRows(),
        DialogButtonRows(),
        MainFormTextRows(),
        LogTextRows(),
        RecordedScriptTextRows(),
    };
    // Registered rows come last; as AddRows replaces a present key, they win over an engine row
    // with the same key.
    result.insert(result.end(), RegisteredRows().begin(), RegisteredRows().end());
    return result;
}

std::shared_ptr<const TTranslationTable> BuiltInTranslationTable()
{
    static const std::shared_ptr<const TTranslationTable> table = [] {
        auto result = std::make_shared<TTranslationTable>();
        for (const TTranslationRows rows : BuiltInTranslationRows())
            result->AddRows(rows);
        return result;
    }();
    return table;
}
