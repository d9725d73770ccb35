#include "client/layout/ovVisualStyle.h"

#include "engine/options/ovOptionsThemes.h"

#include <QApplication>
#include <QStyle>

namespace {

// The style Qt chose for this desktop, taken before the program changes any.
QString desktopStyleName()
{
    static const QString name = QApplication::style()->name();
    return name;
}

} // namespace

void ApplyVisualStyle(const QString &StyleName)
{
    const QString desktop = desktopStyleName();
    if (StyleName.compare(DefaultThemeName, Qt::CaseInsensitive) == 0 &&
        QApplication::style()->name().compare(desktop, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(desktop);
}
