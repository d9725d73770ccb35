#include "client/layout/ovLazyIconStyle.h"

#include "client/layout/ovStyleIcon.h"
#include "client/layout/ovVisualStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>

TLazyIconStyle::TLazyIconStyle(QStyle *ABase) : QProxyStyle(ABase)
{
}

QIcon TLazyIconStyle::standardIcon(StandardPixmap AName, const QStyleOption *AOption, const QWidget *AWidget) const
{
    Q_UNUSED(AWidget)
    // The picture is read later: of what chooses it now, the direction is kept, taken as the style
    // takes it.
    return StyleIcon(AName, baseStyle(), AOption ? AOption->direction : QGuiApplication::layoutDirection());
}

void UseLazyStyleIcons()
{
    if (QStyle *base = QStyleFactory::create(VisualStyleName()))
        QApplication::setStyle(new TLazyIconStyle(base));
}
