/*
 * Asks for a save name through the installed dialogs and completes a name without an extension:
 * "list" with "bbn" becomes "list.bbn", while a cancelled dialog stays empty.
 */
#include "dialogs/ovFileNameChoice.h"

#include "dialogs/ovDialogs.h"

#include <QFileInfo>

QString AskSaveFileName(const QString &ACaption, const QString &APreset, const QString &AFilter,
                        const QString &ADefaultExt, bool *AAsked)
{
    const QString chosen = Dialogs().SaveFileName(ACaption, APreset, AFilter);
    const bool extended = !chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty();
    if (AAsked)
        *AAsked = !chosen.isEmpty() && !extended;
    return extended ? chosen + u'.' + ADefaultExt : chosen;
}
