#include "engine/ovBuiltInTranslations.h"

#include "engine/OrvoGlobalsMessages.h"
#include "engine/ovLangDispatcher.h"
#include "engine/ovLogTexts.h"
#include "engine/ovMainFormTexts.h"
#include "engine/ovRemoteFileStorageThreadShared.h"
#include "engine/ovShortcutKeyNames.h"
#include "engine/ovTaskTexts.h"

std::vector<TTranslationRows> BuiltInTranslationRows()
{
    return {
        OrvoGlobalsTextRows(),
        TransferStateTextRows(),
        TaskTextRows(),
        ShortcutKeyNameRows(),
        DialogButtonRows(),
        MainFormTextRows(),
        LogTextRows(),
    };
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
