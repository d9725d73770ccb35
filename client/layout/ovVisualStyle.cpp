/*
 * Switches the application between the desktop's own look and that of a theme. ApplyVisualStyle
 * picks the style name, palette and style sheet, and UseLook installs them and records the style
 * name that VisualStyleName returns.
 */
#include "client/layout/ovVisualStyle.h"

#include "client/layout/ovThemeLooks.h"
#include "engine/options/ovOptionsThemes.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace {

// The style and colours Qt chose for this desktop, taken before the program changes any.
struct TDesktopLook
{
    QString StyleName;
    QPalette Palette;
};

const TDesktopLook &DesktopLook()
{
    // Filled once, on the first call. That call has to come before any setStyle or setPalette, or
    // a theme's colours would be kept as the desktop's.
    static const TDesktopLook look{QApplication::style()->name(), QApplication::palette()};
    return look;
}

QString &StyleInForce()
{
    static QString name = DesktopLook().StyleName;
    return name;
}

void UseLook(const QString &AStyleName, const QPalette &APalette, const QString &AStyleSheet)
{
    if (StyleInForce().compare(AStyleName, Qt::CaseInsensitive) != 0) {
        QApplication::setStyle(AStyleName);
        StyleInForce() = AStyleName;
    }
    QApplication::setPalette(APalette);
    qApp->setStyleSheet(AStyleSheet);
}

} // namespace

void ApplyVisualStyle(const QString &StyleName)
{
    const TDesktopLook &desktop = DesktopLook();
    if (StyleName.compare(DefaultThemeName, Qt::CaseInsensitive) == 0) {
        UseLook(desktop.StyleName, desktop.Palette, QString());
        return;
    }
    if (const TThemeLook *look = FindThemeLook(StyleName))
        UseLook(QStringLiteral("Fusion"), look->Palette, look->StyleSheet);
}

QString VisualStyleName()
{
    return StyleInForce();
}
