#pragma once
// The translated message texts that code outside any form reads: the log lines of the storages
// and worker threads, the transfer state names, the task texts and the key names of shortcut
// texts. They form one immutable set per language; a language change publishes a new set with
// one atomic swap, so that a thread holding a set reads every text of one language.
#include "engine/tasks/ovTaskTexts.h"

#include <QString>

#include <array>
#include <memory>

class TLangDispatcher;
class TTranslationTable;

// Every id in one list: the storages' log texts, the transfer states and thread lines, then the
// key names of shortcut texts.
#define ORVO_MESSAGE_TEXT_IDS(X)                                                                         \
    X(strSC_51) X(strSC_74) X(strSC_84) X(strSC_19) X(strSC_55) X(strSC_54) X(strSC_100) X(strSC_124)   \
    X(strSC_69) X(strSC_71) X(strSC_56) X(strSC_41) X(strSC_17) X(strSC_20) X(strSC_5) X(strSC_13)      \
    X(strSC_15) X(strSC_59) X(strSC_72) X(strSC_85) X(strSC_150) X(strSC_151) X(strSC_106) X(strSC_104) \
    X(strSC_11) X(strSC_25) X(strSC_26) X(strSC_36) X(strSC_0) X(strSC_1) X(strSC_45)        \
    X(strSC_14) X(strSC_149) X(strSC_29) X(strSC_58) X(strSC_91) X(strSC_86) X(strSC_70) X(strSC_78)    \
    X(strSC_22) X(strSC_24) X(strSC_21) X(strSC_73) X(strSC_76) X(strSC_35) X(strSC_27) X(strSC_4)      \
    X(strSC_9) X(strSC_18) X(strSC_23) X(strSC_102) X(strSC_57) X(strSC_68) X(strSC_31) X(strSC_92)     \
    X(strSC_90) X(strSC_67) X(strSC_Optimizing) X(strSC_Optimized) X(strSC_NoAccessToServicesManager)   \
    X(strstRunning) X(strstPending) X(strstError) X(strstCancel) X(strstFailed) X(strstDecrypting)      \
    X(strstErrorDecrypting) X(strstStopped) X(strstRetrying) X(strSOCKETINIERROR) X(strSTARTCONNECT)    \
    X(strUploadFailed) X(strDownloadFailed) X(strReasonConnect) X(strReasonConnectCode) X(strReasonClosed)  \
    X(strReasonLost) X(strReasonReply) X(strReasonNone) X(strReasonLocal)                                \
    X(strSmkcBkSp) X(strSmkcTab) X(strSmkcEsc) X(strSmkcEnter) X(strSmkcSpace) X(strSmkcPgUp)           \
    X(strSmkcPgDn) X(strSmkcEnd) X(strSmkcHome) X(strSmkcLeft) X(strSmkcUp) X(strSmkcRight)             \
    X(strSmkcDown) X(strSmkcIns) X(strSmkcDel) X(strSmkcShift) X(strSmkcCtrl) X(strSmkcAlt)

enum TMessageText : int
{
#define ORVO_MESSAGE_TEXT_ENUM(id) id,
    ORVO_MESSAGE_TEXT_IDS(ORVO_MESSAGE_TEXT_ENUM)
#undef ORVO_MESSAGE_TEXT_ENUM
    MessageTextCount
};

/// The translation id of a message text ("strSC_0").
QString MessageTextId(TMessageText AId);

/// One language's texts; an id the table has no text for is empty.
class TMessageTexts
{
public:
    TMessageTexts(const TTranslationTable &ATable, int ALanguage);

    const QString &Text(TMessageText AId) const { return FTexts.at(size_t(AId)); }
    const QString &Text(TTaskStatusText AId) const { return FTaskTexts.at(size_t(AId)); }

private:
    std::array<QString, MessageTextCount> FTexts;
    std::array<QString, TaskStatusTextCount> FTaskTexts;
};

/// The set in use: English until the first update. Hold it to read several texts of one set.
std::shared_ptr<const TMessageTexts> CurrentMessageTexts();
/// One text of the set in use.
QString MessageText(TMessageText AId);
/// Makes the set of the dispatcher's active language the one in use.
void UpdateMessageTexts(const TLangDispatcher &ADispatcher);
