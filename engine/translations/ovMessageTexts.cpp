/*
 * Resolves the message and task texts of one language into an immutable set, so readers need no
 * table lookup. UpdateMessageTexts swaps in a new set; a thread holding the old one keeps it alive
 * through its shared pointer.
 */
#include "engine/translations/ovMessageTexts.h"

#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/translations/ovLangDispatcher.h"

#include <atomic>

namespace {

// Expanded from the same macro list as the enum, so an enum value is the index of its own name.
constexpr const char *kIds[] = {
#define ORVO_MESSAGE_TEXT_NAME(id) #id,
    ORVO_MESSAGE_TEXT_IDS(ORVO_MESSAGE_TEXT_NAME)
#undef ORVO_MESSAGE_TEXT_NAME
};
static_assert(std::size(kIds) == MessageTextCount);

std::atomic<std::shared_ptr<const TMessageTexts>> &InUse()
{
    static std::atomic<std::shared_ptr<const TMessageTexts>> texts(
        std::make_shared<const TMessageTexts>(*BuiltInTranslationTable(), TTranslationTable::English));
    return texts;
}

} // namespace

QString MessageTextId(TMessageText AId)
{
    return QLatin1String(kIds[size_t(AId)]);
}

TMessageTexts::TMessageTexts(const TTranslationTable &ATable, int ALanguage)
{
    for (int id = 0; id < MessageTextCount; ++id)
        FTexts[size_t(id)] = ATable.Text(MessageTextId(TMessageText(id)), ALanguage);
    // Task texts are matched by position: the first TaskStatusTextCount rows must stand in the
    // order of TTaskStatusText, as the span's index is not checked.
    const TTranslationRows taskRows = TaskTextRows();
    for (int id = 0; id < TaskStatusTextCount; ++id)
        FTaskTexts[size_t(id)] = ATable.Text(QLatin1String(taskRows[size_t(id)].Key), ALanguage);
}

std::shared_ptr<const TMessageTexts> CurrentMessageTexts()
{
    return InUse().load();
}

QString MessageText(TMessageText AId)
{
    return CurrentMessageTexts()->Text(AId);
}

void UpdateMessageTexts(const TLangDispatcher &ADispatcher)
{
    InUse().store(std::make_shared<const TMessageTexts>(*ADispatcher.Table(), ADispatcher.ActiveLanguage()));
}
