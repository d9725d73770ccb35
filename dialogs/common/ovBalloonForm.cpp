/*
 * Shows a single hint window beside a control and tells the caller when it closes. ShowBalloon
 * removes the previous window, fills a new one from the top down, and derives height, pointer
 * direction, outline and position in that order before showing it and starting the timer. A
 * time-out or a left press ends in CloseForm, which calls the close method and deletes the window
 * later. CloseBalloon deletes it at once without that call.
 */
#include "dialogs/common/ovBalloonForm.h"

#include "dialogs/common/ovHelpTopic.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {

// A QPointer turns null by itself when the form is destroyed, so it cannot be left pointing at a
// deleted balloon.
QPointer<TBalloonForm> Current;

// The icon spans 40 to 56 and the text column 68 to 68 + 294 = 362, within the form's width of
// 423.
constexpr int kMessageLeft = 68;
constexpr int kMessageWidth = 294;
constexpr int kIconTop = 36;

QLabel *makeLabel(QWidget *AParent, const char *AName)
{
    auto *label = new QLabel(AParent);
    label->setObjectName(QLatin1String(AName));
    // Names and server texts show as they are.
    label->setTextFormat(Qt::PlainText);
    // A press anywhere but on the link and the box reaches the form, which closes.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Kind 2 and unknown kinds share the default branch; AFound tells them apart, and the returned
// picture counts only when it is true.
QStyle::StandardPixmap iconOfKind(int AKind, bool &AFound)
{
    AFound = AKind >= 1 && AKind <= 3;
    switch (AKind) {
    case 1:
        return QStyle::SP_MessageBoxWarning;
    case 3:
        return QStyle::SP_MessageBoxCritical;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

} // namespace

TBalloonForm::TBalloonForm()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("BalloonForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(423, 171);
    Label1 = makeLabel(this, "Label1");
    Label1->setWordWrap(true);
    Image1 = makeLabel(this, "Image1");
    Label2 = makeLabel(this, "Label2");
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label3 = new QLabel(QStringLiteral("More information on this topic"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);
    QFont underlined = Label3->font();
    underlined.setUnderline(true);
    Label3->setFont(underlined);
    Label3->setCursor(Qt::PointingHandCursor);
    // Unlike the other labels, the link receives mouse events itself. The filter handles the press
    // before the label does and keeps it from the form, where it would close the balloon.
    Label3->installEventFilter(this);
    CheckBox1 = new QCheckBox(QStringLiteral("Don't show this message again"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFocusPolicy(Qt::NoFocus);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { CloseForm(); });
    // Ticking the box closes the balloon almost at once.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] {
        // Restarting replaces the remaining time with 50 ms, so the form closes from the timer and
        // not inside the box's own click handling. Unticking does the same, and a timer that has
        // already stopped is left alone.
        if (Timer1->isActive())
            Timer1->start(50);
    });
}

void TBalloonForm::CloseForm()
{
    if (FWasClosed)
        return;
    // Set before the close method runs, so that a further CloseForm call, even from within that
    // method, returns at once and the method is called one time at most.
    FWasClosed = true;
    Timer1->stop();
    hide();
    // Cleared before the close method is called: that method may show another balloon, and
    // CloseBalloon would otherwise delete this form while it is still executing.
    if (Current == this)
        Current = nullptr;
    const bool checked = CheckBox1->isChecked();
    if (FOnBalloonClose) {
        try {
            FOnBalloonClose(this, checked, FAppData);
        } catch (...) {
            // The caller's failure does not keep the balloon.
        }
    }
    // The call may come from the form's own mouse or timer handling, so the object has to live
    // until control is back in the event loop.
    deleteLater();
}

void TBalloonForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillPath(FShape, palette().color(QPalette::Base));
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawPath(FShape);
}

void TBalloonForm::mousePressEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() == Qt::LeftButton)
        CloseForm();
}

bool TBalloonForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The link opens the help and keeps the balloon.
    if (AWatched == Label3 && AEvent->type() == QEvent::MouseButtonPress) {
        ShowHelpTopic(FHelpContext);
        return true;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void ShowBalloon(int AIconKind, const QString &ATitle, const QString &AMessage, const QString &ALinkText,
                 const QString &ACheckText, bool AShowCheck, int ATimeout, int AHelpContext, bool AChecked, int AData,
                 TBallloonCloseEvent AOnClose, QWidget *AControl)
{
    CloseBalloon();
    auto *form = new TBalloonForm;
    Current = form;
    form->FAppData = AData;
    form->FOnBalloonClose = std::move(AOnClose);
    form->FHelpContext = AHelpContext;

    QPalette colours = form->palette();
    // The balloon is filled with the Base colour, whose matching foreground is Text. The frame and
    // the labels use WindowText, so it is set to that colour.
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Text));
    form->setPalette(colours);

    bool hasIcon = false;
    const QStyle::StandardPixmap icon = iconOfKind(AIconKind, hasIcon);
    form->Image1->setVisible(hasIcon);
    if (hasIcon)
        form->Image1->setPixmap(form->style()->standardIcon(icon).pixmap(16, 16));
    form->Image1->setGeometry(40, kIconTop, 16, 16);

    // The lines from the top down; the title line goes when there is no title.
    int top = kIconTop - 4;
    // With a title, the title sits at 36 - 4 = 32 and the message at 32 + 24 = 56. Without one the
    // message moves up to 36 + 10 - 16 = 30.
    form->Label2->setVisible(!ATitle.isEmpty());
    if (!ATitle.isEmpty()) {
        form->Label2->setText(ATitle);
        form->Label2->setGeometry(kMessageLeft, top, kMessageWidth, form->Label2->sizeHint().height());
        top += 24;
    } else {
        top = kIconTop + 10 - 16;
    }
    form->Label1->setText(AMessage);
    // Needs the text already set and word wrap on, as the height depends on how the lines break at
    // this width.
    const int messageHeight = form->Label1->heightForWidth(kMessageWidth);
    form->Label1->setGeometry(kMessageLeft, top, kMessageWidth, messageHeight);
    top += messageHeight + 10;

    form->Label3->setVisible(AHelpContext != 0);
    if (AHelpContext != 0) {
        if (!ALinkText.isEmpty())
            form->Label3->setText(ALinkText);
        form->Label3->setGeometry(kMessageLeft, top, kMessageWidth, form->Label3->sizeHint().height());
        top += form->Label3->height() + 6;
    }
    form->CheckBox1->setVisible(AShowCheck);
    if (AShowCheck) {
        if (!ACheckText.isEmpty())
            form->CheckBox1->setText(ACheckText);
        form->CheckBox1->setChecked(AChecked);
        const int width = form->CheckBox1->fontMetrics().horizontalAdvance(form->CheckBox1->text()) + 42;
        form->CheckBox1->setGeometry(kMessageLeft, top, width, form->CheckBox1->sizeHint().height());
        top += form->CheckBox1->height() + 6;
    }
    // Room below for the frame, and for the pointer when it points down.
    const QSize size(423, std::max(top + 30, 120));
    form->resize(size);

    // Without a control the host rectangle is empty and the primary screen is used.
    const QRect hostRect = AControl ? QRect(AControl->mapToGlobal(QPoint(0, 0)), AControl->size()) : QRect();
    QScreen *screen = AControl ? AControl->screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    form->FFormOrient = BalloonOrientation(hostRect, size, screenRect);
    form->FShape = BalloonShape(form->FFormOrient, size);
    // The mask cuts the rectangular window down to the outline, so the area around the pointer is
    // not part of the balloon.
    form->setMask(QRegion(form->FShape.toFillPolygon().toPolygon()));
    form->move(BalloonPosition(form->FFormOrient, hostRect, size));

    form->show();
    form->Timer1->start(BalloonTimeout(ATimeout, AMessage));
}

void CloseBalloon()
{
    TBalloonForm *balloon = Current;
    // Cleared before the delete, so that CurrentBalloon already answers null while the form is
    // being destroyed.
    Current = nullptr;
    try {
        delete balloon;
    } catch (...) {
        // A balloon that fails to go is forgotten all the same.
    }
}

TBalloonForm *CurrentBalloon()
{
    return Current;
}
