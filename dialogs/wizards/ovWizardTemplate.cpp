/*
 * Provides the frame for wizards: a page stack above a row of Back, Next, Cancel and Help buttons.
 * It starts with a first and a last page, and a derived wizard inserts its own between them and
 * then calls FormCreate again. UpdateButtons derives the button states and FNextFinishes from the
 * current page, and btNextClick relies on that flag, so it must run after every change of page or
 * page count.
 */
#include "dialogs/wizards/ovWizardTemplate.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovHelpTopic.h"
#include "engine/globals/ovServices.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// ARow needs its layout before the first call, since the button is added to it. Auto-default is
// off so that a focused Back or Help button does not take Enter from Next.
QPushButton *addButton(QWidget *ARow, const char *AName, const QString &ACaption)
{
    auto *button = new QPushButton(ACaption, ARow);
    button->setObjectName(QLatin1String(AName));
    button->setAutoDefault(false);
    ARow->layout()->addWidget(button);
    return button;
}

QWidget *addPage(QStackedWidget *APages, const char *AName)
{
    auto *page = new QWidget(APages);
    page->setObjectName(QLatin1String(AName));
    APages->addWidget(page);
    return page;
}

} // namespace

TfrmWizardTemplate::TfrmWizardTemplate(QWidget *AParent)
    : QDialog(AParent)
{
    setObjectName(QStringLiteral("frmWizardTemplate"));
    setWindowTitle(QStringLiteral("Wizard template"));
    setFixedSize(537, 350);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    tsWelcome = addPage(PageControl, "tsWelcome");
    tsFinish = addPage(PageControl, "tsFinish");
    layout->addWidget(PageControl, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(30);
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 2, 4, 2);
    row->addStretch(1);
    btBack = addButton(Panel1, "btBack", QStringLiteral("< Back"));
    btNext = addButton(Panel1, "btNext", QStringLiteral("Next >"));
    btClose = addButton(Panel1, "btClose", QStringLiteral("Cancel"));
    btHelp = addButton(Panel1, "btHelp", QStringLiteral("Help"));
    // Enter presses "Next >" (and "Finish") from any control of a page.
    btNext->setDefault(true);
    btBack->setEnabled(false);
    btNext->setEnabled(false);
    layout->addWidget(Panel1);

    connect(btBack, &QPushButton::clicked, this, [this] { btBackClick(); });
    connect(btNext, &QPushButton::clicked, this, [this] { btNextClick(); });
    // Esc and the title bar also end in reject, so every way of cancelling asks the same question.
    connect(btClose, &QPushButton::clicked, this, &TfrmWizardTemplate::reject);
    // HelpContext is read at the click, so the topic follows the page shown then.
    connect(btHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(HelpContext); });
    FormCreate();
}

void TfrmWizardTemplate::FormCreate()
{
    PageControl->setCurrentIndex(0);
    UpdateButtons();
}

// With four pages, index 0 disables Back, and index 3 sets FNextFinishes and changes the caption
// to Finish.
void TfrmWizardTemplate::UpdateButtons()
{
    const int index = PageControl->currentIndex();
    const int count = PageControl->count();
    btNext->setEnabled(index < count);
    btBack->setEnabled(index > 0);
    FNextFinishes = index == count - 1;
    btNext->setText(FNextFinishes ? MainText(QStringLiteral("frmWizardTemplate.IDS_Finish"), QStringLiteral("Finish"))
                                  : MainText(QStringLiteral("frmWizardTemplate.IDS_Next"), QStringLiteral("Next >")));
}

void TfrmWizardTemplate::btBackClick()
{
    // Setting the page raises the page control's change signal for the derived wizards.
    if (PageControl->currentIndex() > 0)
        PageControl->setCurrentIndex(PageControl->currentIndex() - 1);
    UpdateButtons();
}

void TfrmWizardTemplate::btNextClick()
{
    if (FNextFinishes) {
        // Accepting only closes the dialog; storing the values is left to the caller.
        accept();
        return;
    }
    PageControl->setCurrentIndex(PageControl->currentIndex() + 1);
    UpdateButtons();
}

QString TfrmWizardTemplate::CancelQuestion() const
{
    return MainText(QStringLiteral("frmWizardTemplate.IDS_0"), QStringLiteral("Are you sure want to exit the wizard?"));
}

void TfrmWizardTemplate::reject()
{
    if (Dialogs().MessageDlg(CancelQuestion(), TMsgDlgType::mtWarning, mbYes | mbNo, 0) != mrYes) {
        // Returning without done keeps the wizard open, with its pages as they were.
        setResult(mrNone);
        return;
    }
    done(mrCancel);
}
