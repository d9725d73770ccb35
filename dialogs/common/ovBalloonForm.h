#pragma once
// The balloon hint: one small window at a time that points at a control with an icon, a bold
// title, a message, an optional help link and an optional "Don't show this message again" box,
// and closes itself after a time-out. It never takes the focus.
#include "dialogs/common/ovBalloonLayout.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QTimer;

/// Called when the balloon closes: the state of its check box and the caller's number.
using TBallloonCloseEvent = std::function<void(QObject *Sender, bool IsChecked, int Data)>;

class TBalloonForm : public QWidget
{
public:
    TBalloonForm();

    QLabel *Label1;  // the message
    QLabel *Image1;  // the icon
    QLabel *Label2;  // the title
    QLabel *Label3;  // the help link
    QCheckBox *CheckBox1;
    QTimer *Timer1;

    TFormOrientation FormOrient() const { return FFormOrient; }
    bool WasClosed() const { return FWasClosed; }
    /// Closes the balloon: it goes, and the close method learns the box's state.
    void CloseForm();

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    friend void ShowBalloon(int, const QString &, const QString &, const QString &, const QString &, bool, int, int,
                            bool, int, TBallloonCloseEvent, QWidget *);

    QPainterPath FShape;
    TFormOrientation FFormOrient = foRightTop;
    bool FWasClosed = false;
    int FAppData = 0;
    int FHelpContext = 0;
    TBallloonCloseEvent FOnBalloonClose;
};

/// Shows the balloon next to AControl, in place of one still shown (whose close method is not
/// called). AIconKind 1 warning, 2 information, 3 error, anything else none; an empty title hides
/// the title line; empty link and check-box texts keep the standard ones; help context 0 hides
/// the link; ATimeout in seconds, 0 for one second per ten characters of the message (at least 5).
void ShowBalloon(int AIconKind, const QString &ATitle, const QString &AMessage, const QString &ALinkText,
                 const QString &ACheckText, bool AShowCheck, int ATimeout, int AHelpContext, bool AChecked, int AData,
                 TBallloonCloseEvent AOnClose, QWidget *AControl);
/// Frees the balloon shown, if any, without calling its close method.
void CloseBalloon();
/// The balloon now shown; null when none.
TBalloonForm *CurrentBalloon();
