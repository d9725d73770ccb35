#pragma once
// The translated message texts that the storages and threads write into their logs, one per
// translation id of the main window. The main window fills them when it is made and when the
// language changes; until then, and in the service, they are empty.
#include <QString>

#include <initializer_list>

extern QString strSC_51;
extern QString strSC_74;
extern QString strSC_84;
extern QString strSC_19;
extern QString strSC_55;
extern QString strSC_54;
extern QString strSC_100;
extern QString strSC_124;
extern QString strSC_69;
extern QString strSC_71;
extern QString strSC_56;
extern QString strSC_41;
extern QString strSC_17;
extern QString strSC_20;
extern QString strSC_5;
extern QString strSC_13;
extern QString strSC_15;
extern QString strSC_59;
extern QString strSC_72;
extern QString strSC_85;
extern QString strSC_150;
extern QString strSC_151;
extern QString strSC_106;
extern QString strSC_104;
extern QString strSC_3;
extern QString strSC_11;
extern QString strSC_25;
extern QString strSC_26;
extern QString strSC_36;
extern QString strSC_0;
extern QString strSC_1;
extern QString strSC_45;
extern QString strSC_14;
extern QString strSC_149;
extern QString strSC_29;
extern QString strSC_58;
extern QString strSC_91;
extern QString strSC_86;
extern QString strSC_70;
extern QString strSC_78;
extern QString strSC_22;
extern QString strSC_24;
extern QString strSC_21;
extern QString strSC_73;
extern QString strSC_76;
extern QString strSC_35;
extern QString strSC_27;
extern QString strSC_4;
extern QString strSC_9;
extern QString strSC_18;
extern QString strSC_23;
extern QString strSC_102;
extern QString strSC_57;
extern QString strSC_68;
extern QString strSC_31;
extern QString strSC_92;
extern QString strSC_90;
extern QString strSC_67;
extern QString strSC_Optimizing;
extern QString strSC_Optimized;
extern QString strSC_NoAccessToServicesManager;

/// A translated text, or its English form while the main window has not filled it.
QString TranslatedText(const QString &ATranslated, const char *AEnglish);

/// Fills the "%s" places of a text in order.
QString FormatText(QString APattern, std::initializer_list<QString> AArgs);

