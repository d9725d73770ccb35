/*
 * Shares out a row's width and cuts panel texts to fit; a property on each label keeps the whole
 * text, so it can be cut afresh after a width change.
 */
#include "client/panes/ovStatusPanelFit.h"

#include <QLabel>

#include <algorithm>

namespace {

// The panel property that keeps the whole text while the label shows it cut.
constexpr char WholeTextKey[] = "WholeText";

} // namespace

TStatusPanelFit FitStatusPanels(int ARowWidth, int ASpacing, const QList<int> &AWidths, int AFirstMinimum)
{
    TStatusPanelFit fit;
    fit.Shown = int(AWidths.size());
    int used = 0;
    for (const int width : AWidths)
        used += width + ASpacing;
    // With a row of 300, spacing 4, widths 100, 80, 60 and minimum 100, first 48 is left; dropping
    // the 60 leaves 112, so two stay.
    while (fit.Shown > 0 && ARowWidth - used < AFirstMinimum) {
        --fit.Shown;
        used -= AWidths.at(fit.Shown) + ASpacing;
    }
    fit.FirstWidth = std::max(ARowWidth - used, 0);
    return fit;
}

void SetPanelText(QLabel *APanel, const QString &AText)
{
    // An unset property also reads as empty text; the validity test lets a first empty text
    // through.
    if (APanel->property(WholeTextKey).toString() == AText && APanel->property(WholeTextKey).isValid())
        return;
    APanel->setProperty(WholeTextKey, AText);
    ElidePanelText(APanel);
}

void ElidePanelText(QLabel *APanel)
{
    const QVariant whole = APanel->property(WholeTextKey);
    if (!whole.isValid())
        return;
    const QString text = whole.toString();
    const QMargins margins = APanel->contentsMargins();
    const int room = APanel->maximumWidth() - margins.left() - margins.right() - 2 * APanel->margin();
    const QString shown = APanel->fontMetrics().elidedText(text, Qt::ElideRight, std::max(room, 0));
    if (APanel->text() != shown)
        APanel->setText(shown);
    APanel->setToolTip(shown == text ? QString() : text);
}
