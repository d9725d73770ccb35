// "Default" brings back the desktop's style, any other name keeps the style in force.
#include "client/layout/ovVisualStyle.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

QString styleName()
{
    return QApplication::style()->name().toLower();
}

TEST(VisualStyle, OnlyDefaultChangesTheStyle)
{
    // The first call notes the desktop's style.
    ApplyVisualStyle(QStringLiteral("Default"));
    const QString desktop = styleName();
    const QString other = desktop == QLatin1String("windows") ? QStringLiteral("fusion") : QStringLiteral("windows");
    ASSERT_TRUE(QStyleFactory::keys().contains(other, Qt::CaseInsensitive));
    const struct {
        const char *Theme;
        bool Desktop;
    } cases[] = {
        {"Default", true},
        {"DEFAULT", true},
        {"default", true},
        {"Windows10 Blue", false},
        {"Windows10Blue", false},
        {"Carbon", false},
        {"", false},
        {"Default ", false},
    };
    for (const auto &row : cases) {
        QApplication::setStyle(other);
        ApplyVisualStyle(QString::fromLatin1(row.Theme));
        EXPECT_EQ(styleName(), row.Desktop ? desktop : other) << row.Theme;
    }
    QApplication::setStyle(desktop);
}

} // namespace
