/*
 * Gathers the text rows of the program's units and builds one shared translation table from them.
 * Rows come in two ways: from the functions named in BuiltInTranslationRows, and from
 * TTranslationRowsRegistrar objects, whose constructor adds to a common list. The table is built
 * on the first request and then kept, so rows registered later appear in the row list but not in
 * the table.
 */
#include "engine/ovBuiltInTranslations.h"

#include "engine/OrvoGlobalsMessages.h"
#include "engine/ovLangDispatcher.h"
#include "engine/ovLogTexts.h"
#include "engine/ovMainFormTexts.h"
#include "engine/ovRecordedScriptWriter.h"
#include "engine/ovRemoteFileStorageThreadShared.h"
#include "engine/ovShortcutKeyNames.h"
#include "engine/ovTaskTexts.h"

namespace {

std::vector<TTranslationRows> &RegisteredRows()
{
    // Created on the first call, so a registrar that is a global in another source file can add
    // its rows before the globals of this one are set up.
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
    // Registered rows follow the fixed ones, in the order their registrars were constructed.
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
