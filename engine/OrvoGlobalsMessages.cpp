/*
 * Holds the message texts as globals that start out empty, with two helpers for using them.
 * TranslatedText puts the English form in place of a text that is still empty, and FormatText then
 * can fill in the arguments.
 */
#include "engine/OrvoGlobalsMessages.h"

QString strSC_51;
QString strSC_74;
QString strSC_84;
QString strSC_19;
QString strSC_55;
QString strSC_54;
QString strSC_100;
QString strSC_124;
QString strSC_69;
QString strSC_71;
QString strSC_56;
QString strSC_41;
QString strSC_17;
QString strSC_20;
QString strSC_5;
QString strSC_13;
QString strSC_15;
QString strSC_59;
QString strSC_72;
QString strSC_85;
QString strSC_150;
QString strSC_151;
QString strSC_106;
QString strSC_104;
QString strSC_3;
QString strSC_11;
QString strSC_25;
QString strSC_26;
QString strSC_36;
QString strSC_0;
QString strSC_1;
QString strSC_45;
QString strSC_14;
QString strSC_149;
QString strSC_29;
QString strSC_58;
QString strSC_91;
QString strSC_86;
QString strSC_70;
QString strSC_78;
QString strSC_22;
QString strSC_24;
QString strSC_21;
QString strSC_73;
QString strSC_76;
QString strSC_35;
QString strSC_27;
QString strSC_4;
QString strSC_9;
QString strSC_18;
QString strSC_23;
QString strSC_102;
QString strSC_57;
QString strSC_68;
QString strSC_31;
QString strSC_92;
QString strSC_90;
QString strSC_67;
QString strSC_Optimizing;
QString strSC_Optimized;
QString strSC_NoAccessToServicesManager;

QString TranslatedText(const QString &ATranslated, const char *AEnglish)
{
    return ATranslated.isEmpty() ? QString::fromUtf8(AEnglish) : ATranslated;
}

QString FormatText(QString APattern, std::initializer_list<QString> AArgs)
{
    // The search position moves past each inserted argument, so a "%s" inside an argument is not
    // taken for a place. "%s: %s" with "a%sb" and "c" becomes "a%sb: %s", the search goes on at 4,
    // and the result is "a%sb: c". Surplus arguments are dropped, and surplus places stay as "%s".
    qsizetype from = 0;
    for (const QString &arg : AArgs) {
        const qsizetype at = APattern.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        APattern.replace(at, 2, arg);
        from = at + arg.size();
    }
    return APattern;
}

