/*
 * Keeps a fixed table of message ids with their English texts, and separately fills the "%s"
 * places of a text. The two meet only in the callers: FormatText takes a text and not an id, so it
 * fills a translated text just as well as one of these rows.
 */
#include "engine/globals/OrvoGlobalsMessages.h"

namespace {

// The leading blanks are part of the texts.
constexpr TTranslationRow kRows[] = {
    {"strSC_0", " Connected to: %s"},
    {"strSC_1", " Connect to: %s"},
    {"strSC_4", " PUT %s"},
    {"strSC_5", " Succesfully saved %s"},
    {"strSC_9", " Remote dir is: %s"},
    {"strSC_11", " Received directory listing"},
    {"strSC_13", " Successfully renamed %s"},
    {"strSC_14", " DELE %s"},
    {"strSC_15", " Successfully deleted %s"},
    {"strSC_17", " Successfully created %s"},
    {"strSC_18", " RMD %s"},
    {"strSC_20", " Successfully removed %s"},
    {"strSC_21", "FTP component not ready"},
    {"strSC_23", "SITE chmod %s %s"},
    {"strSC_25", " CHMOD %s %s"},
    {"strSC_26", " Successfully chmod %s"},
    {"strSC_27", "Property not supported in FTP Mode!"},
    {"strSC_35", "Password not specified!"},
    {"strSC_41", " Successfully called up %s"},
    {"strSC_45", "Succesfully connected to %s as %s"},
    {"strSC_55", "! Data: Receive error "},
    {"strSC_57", "Downloading %s to %s"},
    {"strSC_59", "Downloaded %s to %s"},
    {"strSC_68", "Uploading %s to %s"},
    {"strSC_72", "Uploaded %s to %s"},
    {"strSC_84", "!! Transfer of %s failed: %s"},
    {"strSC_90", "File has incorrect CRC32 value!"},
    {"strSC_92", "File %s has incorrect CRC32 value!"},
    {"strSC_151", " %s \"%s\" is your current location"},
    {"strSC_NoAccessToServicesManager", "Cannot reach the service manager to start or stop the Task Planner service."},
    {"strSC_Optimized", "! File \"%s\" has been optimized. Size decreased on %f %%"},
    {"strSC_Optimizing", "! Optimizing local file \"%s\"..."},
};

} // namespace

TTranslationRows OrvoGlobalsTextRows()
{
    return kRows;
}

QString FormatText(QString APattern, std::initializer_list<QString> AArgs)
{
    // The search goes on behind each inserted argument, so a "%s" within a file name stays as it
    // is: "Uploaded %s to %s" with "a%s" and "b" gives "Uploaded a%s to b".
    qsizetype from = 0;
    for (const QString &arg : AArgs) {
        const qsizetype at = APattern.indexOf(QLatin1String("%s"), from);
        // Arguments beyond the last "%s" are dropped; when there are too few, the later places
        // keep their "%s".
        if (at < 0)
            break;
        APattern.replace(at, 2, arg);
        from = at + arg.size();
    }
    return APattern;
}
