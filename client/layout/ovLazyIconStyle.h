#pragma once
// The desktop's style whose standard pictures are read only when first drawn: a hidden window
// (a script's or the Task Planner's client) builds tool bars, trees and buttons that ask for them
// and never draws one, and the style decodes every size of each picture at every request.
#include <QProxyStyle>

class TLazyIconStyle : public QProxyStyle
{
public:
    /// Takes over ABase.
    explicit TLazyIconStyle(QStyle *ABase);

    QIcon standardIcon(StandardPixmap AName, const QStyleOption *AOption = nullptr,
                       const QWidget *AWidget = nullptr) const override;
};

/// Puts the application's style behind a TLazyIconStyle.
void UseLazyStyleIcons();
