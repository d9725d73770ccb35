/*
 * Joins intro, sections and question into plain text; both line prefixes are four characters wide,
 * so marked and unmarked lines align.
 */
#include "dialogs/transfers/ovTransferListReviewQuestion.h"

QString TTransferListReviewQuestion::Text() const
{
    QString text = Intro + u'\n';
    for (const TReviewSection &section : Sections) {
        text += u'\n' + section.Title;
        for (const TReviewLine &line : section.Lines)
            text += (line.Marked ? QStringLiteral("\n  ! ") : QStringLiteral("\n    ")) + line.Text;
    }
    return text + QStringLiteral("\n\n") + Question;
}
