// The themes: "Default" brings back the desktop's look, every other listed name a look of its own
// (a palette and a style sheet on Fusion), and the log lines stay readable in each.
#include "client/layout/ovThemeLooks.h"
#include "client/layout/ovVisualStyle.h"
#include "client/log/ovLogColours.h"
#include "engine/options/ovOptionsThemes.h"

#include <QApplication>
#include <QPalette>
#include <QSet>
#include <QStyle>

#include <cmath>

#include <gtest/gtest.h>

namespace {

QString styleName()
{
    return QApplication::style()->name().toLower();
}

// How far apart two colours read (1 the same, 21 black on white).
double Contrast(const QColor &AOne, const QColor &ATwo)
{
    const auto luminance = [](const QColor &AColour) {
        const auto channel = [](double AValue) {
            return AValue <= 0.03928 ? AValue / 12.92 : std::pow((AValue + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(AColour.redF()) + 0.7152 * channel(AColour.greenF()) + 0.0722 * channel(AColour.blueF());
    };
    const double one = luminance(AOne) + 0.05;
    const double two = luminance(ATwo) + 0.05;
    return one > two ? one / two : two / one;
}

class VisualStyle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first call notes the desktop's look.
        ApplyVisualStyle(QStringLiteral("Default"));
        Desktop = styleName();
        DesktopPalette = QApplication::palette();
    }
    void TearDown() override { ApplyVisualStyle(QStringLiteral("Default")); }

    QString Desktop;
    QPalette DesktopPalette;
};

TEST_F(VisualStyle, NamesChooseTheLook)
{
    const QColor carbon = FindThemeLook(QStringLiteral("Carbon"))->Palette.color(QPalette::Window);
    const QColor blue = FindThemeLook(QStringLiteral("Windows10 Blue"))->Palette.color(QPalette::Window);
    const struct
    {
        const char *Theme;
        const char *Look; // "desktop", "kept" (the look before), or the theme whose look it is
    } cases[] = {
        {"Default", "desktop"},
        {"DEFAULT", "desktop"},
        {"default", "desktop"},
        {"Windows10 Blue", "Windows10 Blue"},
        {"Windows10Blue", "Windows10 Blue"},
        {"windows10 blue", "Windows10 Blue"},
        {"Carbon", "Carbon"},
        {"", "kept"},
        {"Default ", "kept"},
        {"Carbonite", "kept"},
    };
    for (const auto &row : cases) {
        // Each case starts from Carbon's look.
        ApplyVisualStyle(QStringLiteral("Carbon"));
        ApplyVisualStyle(QString::fromLatin1(row.Theme));
        const QString look = QLatin1String(row.Look);
        const QColor window = QApplication::palette().color(QPalette::Window);
        if (look == QLatin1String("desktop")) {
            EXPECT_EQ(styleName(), Desktop) << row.Theme;
            EXPECT_EQ(VisualStyleName().toLower(), Desktop) << row.Theme;
            EXPECT_EQ(window, DesktopPalette.color(QPalette::Window)) << row.Theme;
            EXPECT_TRUE(qApp->styleSheet().isEmpty()) << row.Theme;
            continue;
        }
        // The look's style sheet hides the style's name; the hidden window's lazy pictures need it.
        EXPECT_EQ(VisualStyleName().toLower(), QLatin1String("fusion")) << row.Theme;
        EXPECT_EQ(window, look == QLatin1String("kept") ? carbon : look == QLatin1String("Carbon") ? carbon : blue)
            << row.Theme;
        EXPECT_FALSE(qApp->styleSheet().isEmpty()) << row.Theme;
    }
}

TEST_F(VisualStyle, EveryListedThemeHasALookOfItsOwn)
{
    EXPECT_EQ(FindThemeLook(DefaultThemeName), nullptr);
    QSet<QString> looks;
    for (const QString &theme : ThemeNames()) {
        if (theme == DefaultThemeName)
            continue;
        const TThemeLook *look = FindThemeLook(theme);
        ASSERT_NE(look, nullptr) << theme.toStdString();
        ApplyVisualStyle(theme);
        const QPalette palette = QApplication::palette();
        EXPECT_EQ(palette.color(QPalette::Window), look->Palette.color(QPalette::Window)) << theme.toStdString();
        EXPECT_EQ(qApp->styleSheet(), look->StyleSheet) << theme.toStdString();
        looks.insert(palette.color(QPalette::Window).name() + palette.color(QPalette::Highlight).name()
                     + palette.color(QPalette::Base).name());
        // Text reads on windows, fields and selections.
        EXPECT_GE(Contrast(palette.color(QPalette::Window), palette.color(QPalette::WindowText)), 7.0)
            << theme.toStdString();
        EXPECT_GE(Contrast(palette.color(QPalette::Base), palette.color(QPalette::Text)), 7.0) << theme.toStdString();
        EXPECT_GE(Contrast(palette.color(QPalette::Highlight), palette.color(QPalette::HighlightedText)), 4.0)
            << theme.toStdString();
        if (theme.contains(QLatin1String("Dark"))) {
            EXPECT_LT(palette.color(QPalette::Window).lightness(), 80) << theme.toStdString();
            EXPECT_LT(palette.color(QPalette::Base).lightness(), 80) << theme.toStdString();
            EXPECT_GT(palette.color(QPalette::Text).lightness(), 200) << theme.toStdString();
        }
    }
    EXPECT_EQ(looks.size(), ThemeNames().size() - 1);
}

// The log takes its line colours from the palette in force, with the text colours some themes
// put in their place: every coloured line reads in every theme.
TEST_F(VisualStyle, LogLinesReadInEveryTheme)
{
    for (const QString &theme : ThemeNames()) {
        ApplyVisualStyle(theme);
        const TLogColours colours(QApplication::palette());
        EXPECT_GE(Contrast(colours.Editor().Background, colours.Editor().Text), 7.0) << theme.toStdString();
        for (const TLogLineRow row :
             {TLogLineRow::lrNote, TLogLineRow::lrFailedReply, TLogLineRow::lrReply, TLogLineRow::lrCommand}) {
            const TLineColours line = colours.Line(row, theme);
            EXPECT_GE(Contrast(line.Background, line.Text), 3.0) << theme.toStdString() << " row " << int(row);
        }
    }
}

} // namespace
