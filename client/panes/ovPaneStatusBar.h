#pragma once
// The status bar of a pane: a row of panels of fixed widths, the first taking what the others
// leave, each showing a text or a picture that is drawn greyed while it does not apply.
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <vector>

class QIcon;
class QLabel;

class TPaneStatusBar : public QWidget
{
public:
    /// Panel 0 takes what the others leave; AFixedWidths are the widths of panels 1, 2, ...
    explicit TPaneStatusBar(std::initializer_list<int> AFixedWidths, QWidget *AParent = nullptr);

    void SetText(int APanel, const QString &AText);
    QString Text(int APanel) const;
    /// Shows the small size of AImage in the panel, greyed unless AEnabled.
    void SetImage(int APanel, const QIcon &AImage, bool AEnabled);
    bool ImageEnabled(int APanel) const;

    /// Run on a double click on the bar.
    std::function<void()> OnDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;

private:
    std::vector<QLabel *> FPanels;
};
