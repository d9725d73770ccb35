#include "engine/program/ovHelpFile.h"

#include "engine/globals/ovServices.h"

namespace {

// Set and read on the GUI thread.
QString g_HelpFile;

} // namespace

QString ApplicationHelpFile()
{
    return g_HelpFile;
}

void UpdateApplicationHelpFile(const QString &AProgramFolder, const TTranslations &ALang)
{
    g_HelpFile = AProgramFolder + ALang.GetText(QStringLiteral("IDS_HELP"), QStringLiteral("help.chm"));
}
