/*
 * Asks for a save name through the dialog seam, completes it with the default extension and
 * settles who asks about replacing a file.
 */
#include "dialogs/common/ovFileNameChoice.h"

#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"

#include <QFileInfo>

QString AskSaveFileName(const QString &ACaption, const QString &APreset, const QString &AFilter,
                        const QString &ADefaultExt, bool *AAsked)
{
    const QString chosen = Dialogs().SaveFileName(ACaption, APreset, AFilter);
    // A cancelled dialog stays empty and gets no extension. With ADefaultExt "txt", "report"
    // becomes "report.txt", while "report.csv" stays, as does "v1.2", whose suffix is "2".
    const bool extended = !chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty();
    const QString fileName = extended ? chosen + u'.' + ADefaultExt : chosen;
    if (AAsked) {
        *AAsked = !chosen.isEmpty() && !extended;
        return fileName;
    }
    // The save dialog asked about the name typed, not about the one with the extension.
    if (extended && QFileInfo::exists(fileName)) {
        const QString question = MainText(QStringLiteral("IDS_ReplaceSavedFile"),
                                          QStringLiteral("The file %s already exists. Do you want to replace it?"));
        if (Dialogs().MessageDlg(FormatText(question, {fileName}), TMsgDlgType::mtWarning, mbYes | mbNo, 0) != mrYes)
            return {};
    }
    return fileName;
}
