// The log commands that leave the log as it is: copy, save and find.
#include "client/log/ovLogArea.h"

#include "dialogs/editor/ovFindTextDialog.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/translations/ovLogTexts.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/StrUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

// The lines as the editor holds them (toPlainText would turn no-break spaces into blanks).
QString EditorLines(const QPlainTextEdit *AEditor)
{
    QString text;
    for (QTextBlock block = AEditor->document()->begin(); block.isValid(); block = block.next()) {
        if (block != AEditor->document()->begin())
            text += u'\n';
        text += block.text();
    }
    return text;
}

} // namespace

void TLogArea::CopyToClipboard()
{
    const QString text = EditorLines(ActiveLogEditor());
    if (Trim(text).isEmpty()) {
        Dialogs().MessageDlg(LogText("IDS_59"), TMsgDlgType::mtInformation, mbOK, 0);
        return;
    }
    QApplication::clipboard()->setText(text);
}

void TLogArea::SaveAsTextFile()
{
    QPlainTextEdit *editor = ActiveLogEditor();
    if (editor->document()->isEmpty())
        return;
    const QString fileName = Dialogs().SaveFileName(QStringLiteral("Save log as text file"), QString(),
                                                    QStringLiteral("Text files (*.txt);;All files (*)"));
    if (fileName.isEmpty())
        return;
    // Each line ends in a line break, the last one too.
    WriteFileAtomically(fileName, (EditorLines(editor) + u'\n').toUtf8(), false);
}

void TLogArea::Find()
{
    if (Dialogs().FindText(FFind))
        FindNext(FFind);
}

bool TLogArea::FindNext(const TFindOptions &AOptions)
{
    if (ActiveLogEditor()->find(AOptions.Text, TextFindFlags(AOptions)))
        return true;
    Dialogs().MessageDlg(FormatText(LogText("IDS_237"), {AOptions.Text}), TMsgDlgType::mtWarning, mbOK, 0);
    return false;
}
