/*
 * Lays out a row of sunken labels whose position in FPanels is the panel number the other methods
 * take. A label's enabled state doubles as the record of whether its picture applies: SetImage
 * writes it and ImageEnabled reads it back.
 */
#include "client/panes/ovPaneStatusBar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>

TPaneStatusBar::TPaneStatusBar(std::initializer_list<int> AFixedWidths, QWidget *AParent) : QWidget(AParent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(2);
    const auto addPanel = [&](int AWidth) {
        // Made without a parent: adding it to the layout hands it to the bar, which deletes it.
        auto *panel = new QLabel;
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Folder names and the like are shown as they are, never as markup.
        panel->setTextFormat(Qt::PlainText);
        panel->setIndent(2);
        if (AWidth > 0)
            panel->setFixedWidth(AWidth);
        else // a long text is cut rather than widening the pane
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(panel, AWidth > 0 ? 0 : 1);
        FPanels.push_back(panel);
    };
    // Width 0 asks for the stretching panel and must come first to get number 0. Widths {80, 24}
    // then become panels 1 and 2.
    addPanel(0);
    for (const int width : AFixedWidths)
        addPanel(width);
}

void TPaneStatusBar::SetText(int APanel, const QString &AText)
{
    // at() throws for a number that has no panel.
    FPanels.at(size_t(APanel))->setText(AText);
}

QString TPaneStatusBar::Text(int APanel) const
{
    return FPanels.at(size_t(APanel))->text();
}

void TPaneStatusBar::SetImage(int APanel, const QIcon &AImage, bool AEnabled)
{
    QLabel *panel = FPanels.at(size_t(APanel));
    const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    panel->setPixmap(AImage.pixmap(QSize(extent, extent), devicePixelRatioF(), AEnabled ? QIcon::Normal : QIcon::Disabled));
    panel->setEnabled(AEnabled);
}

bool TPaneStatusBar::ImageEnabled(int APanel) const
{
    return FPanels.at(size_t(APanel))->isEnabled();
}

void TPaneStatusBar::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    QWidget::mouseDoubleClickEvent(AEvent);
    if (OnDoubleClick)
        OnDoubleClick();
}
