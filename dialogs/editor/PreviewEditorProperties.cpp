// The editor's "Properties" of the shown file and its status panels 2 to 4: the caret's line and
// column, whether the text holds unsaved changes, and the encoding it is saved in.
#include "dialogs/editor/PreviewEditor.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/editor/PreviewEditorText.h"
#include "engine/globals/OrvoGlobalsMessages.h"

#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <Qsci/qsciscintilla.h>

// Reads size and date from the disk at the time of the call, so they describe the last saved state
// and not the text being edited. The encoding can't be read from there and comes from the caller,
// who knows how the file was decoded.
QString EditorFileProperties(const QString &AFileName, bool AIsUTF8)
{
    const QFileInfo info(AFileName);
    const QLocale locale;
    // Each line is a whole translatable pattern with its own placeholder, so a translation may put
    // the value elsewhere in the line. Numbers and dates follow the user's locale.
    const QStringList lines = {
        FormatText(EditorMessage("strPropertiesFile", "File: %s"), {info.absoluteFilePath()}),
        FormatText(EditorMessage("strPropertiesType", "Type: %s"), {QMimeDatabase().mimeTypeForFile(info).comment()}),
        FormatText(EditorMessage("strPropertiesSize", "Size: %s bytes"), {locale.toString(info.size())}),
        FormatText(EditorMessage("strPropertiesModified", "Modified: %s"),
                   {locale.toString(info.lastModified(), QLocale::ShortFormat)}),
        FormatText(EditorMessage("strPropertiesEncoding", "Encoding: %s"),
                   {AIsUTF8 ? QStringLiteral("UTF-8") : QStringLiteral("ANSI")}),
    };
    return lines.join(u'\n');
}

void TfrmPreviewEditor::ShowProperties()
{
    Dialogs().MessageDlg(EditorFileProperties(FFileName, FFile.IsUTF8), TMsgDlgType::mtInformation, mbOK, 0);
}

// Must run again after a caret move, an edit or a save, since the panels hold plain text and don't
// follow the editor by themselves.
void TfrmPreviewEditor::UpdateStatusPanels()
{
    int line = 0;
    int column = 0;
    meFile->getCursorPosition(&line, &column);
    // The editor counts lines and columns from zero: a caret at the very start, 0 and 0, shows as
    // 1:1.
    StatusPanels[1]->setText(QStringLiteral("%1:%2").arg(line + 1).arg(column + 1));
    // The empty string clears the panel once the text is no longer modified.
    StatusPanels[2]->setText(meFile->isModified() ? EditorMessage("strStatusModified", "Modified") : QString());
    StatusPanels[3]->setText(FFile.IsUTF8 ? QStringLiteral("UTF-8") : QStringLiteral("ANSI"));
}
