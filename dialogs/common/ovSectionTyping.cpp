#include "dialogs/common/ovSectionTyping.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>

namespace {

class TSectionClickFilter : public QObject
{
public:
    TSectionClickFilter(QDateTimeEdit *AEdit, QLineEdit *AText) : QObject(AEdit), FEdit(AEdit), FText(AText) {}

    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        // The press has placed the caret; a drag that selected text keeps its selection.
        if (AEvent->type() == QEvent::MouseButtonRelease && !FText->hasSelectedText())
            FEdit->setSelectedSection(FEdit->currentSection());
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    QDateTimeEdit *FEdit;
    QLineEdit *FText;
};

} // namespace

void SelectSectionOnClick(QDateTimeEdit *AEdit)
{
    // The field's text is its own line edit, which takes the clicks.
    if (auto *text = AEdit->findChild<QLineEdit *>())
        text->installEventFilter(new TSectionClickFilter(AEdit, text));
}
