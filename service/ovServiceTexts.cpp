#include "service/ovServiceTexts.h"

#include "engine/OrvoGlobalsMessages.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/ovServices.h"
#include "engine/ovTaskTexts.h"

#include <array>

namespace {

// The translation ids of the task texts, in the order of TTaskStatusText.
constexpr std::array<const char *, TaskStatusTextCount> kStatusTextIds = {
    "strsDownload",        "strsUpload",           "strsSynchronize",        "strsPending",
    "strsCompleted",       "strsDisabled",         "strsActive",             "strsError",
    "strsFailed",          "strsStopped",          "strsOnce",               "strsDaily",
    "strsWeekly",          "strsMonthly",          "strsUploadOK",           "strsUploadError",
    "strsUploadStopped",   "strsDownloadOK",       "strsDownloadError",      "strsDownloadStopped",
    "strsDirectoriesCreated", "strsFilesTransferred", "strsTransfersFailed", "strsStatusFailed",
    "strsStatusOK",        "strsStatusError",      "strsStatusDisabled",     "strsStatusStopped",
    "strsStartedAt",       "strsTimeElapsed",      "strsDeleteFileOK",       "strsDeleteFileError",
    "strsProfileNotFound", "strsTaskStopped",
};

} // namespace

QString Text(const char *const (&AText)[2])
{
    return MainText(QString::fromLatin1(AText[0]), QString::fromUtf8(AText[1]));
}

QString Text(const char *const (&AText)[2], std::initializer_list<QString> AArgs)
{
    return FormatText(Text(AText), AArgs);
}

void ActivateServiceLanguage()
{
    if (ActiveLanguage < 1 || ActiveLanguage > 4)
        ActiveLanguage = 1;
}

void LoadStatusTexts()
{
    for (int id = 0; id < TaskStatusTextCount; ++id) {
        const auto text = static_cast<TTaskStatusText>(id);
        TaskStatusTexts[static_cast<size_t>(id)] =
            MainText(QString::fromLatin1(kStatusTextIds[static_cast<size_t>(id)]), EnglishTaskText(text));
    }
}
