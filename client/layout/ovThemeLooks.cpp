/*
 * Expands a table of five colours per theme into a full palette and a style sheet for the bars.
 * The first call of FindThemeLook builds the looks of all rows through ThemePalette and
 * ThemeStyleSheet and keeps them in a static hash; later calls only look up the name, reduced by
 * LookKey. Mix and TextOn derive the shades and the readable text colours that the table does not
 * list.
 */
#include "client/layout/ovThemeLooks.h"

#include <QHash>

namespace {

// The colours a theme is made of; every other colour of its palette follows from them.
struct TThemeColours
{
    // Must stay unique once spaces and case are dropped, since FindThemeLook would let a later row
    // replace an earlier one with the same key. It is read as Latin-1.
    const char *Name;
    QRgb Window;    // windows, dialogs and button faces
    QRgb Base;      // lists, trees, fields and the logs
    QRgb Text;      // text on both
    QRgb Highlight; // selections
    QRgb Bar;       // the menu bar, the tool bars and the status bar
};

// Each row follows the field order of TThemeColours, with colours as 0xRRGGBB: the highlight
// 0xc2702a of the first row is red 194, green 112, blue 42. The missing alpha byte does no harm,
// because QColor built from a QRgb ignores it and is opaque.
constexpr TThemeColours Themes[] = {
    {"Amakrits", 0x3b3a36, 0x2b2a27, 0xe8e4da, 0xc2702a, 0x23221f},
    {"Amethyst Kamri", 0xe9e4ef, 0xffffff, 0x2a2233, 0x7d5ba6, 0xcfc3de},
    {"Aqua Graphite", 0x3a3d42, 0x2c2f33, 0xe4e8ec, 0x1f7f9c, 0x26292d},
    {"Aqua Light Slate", 0xe3e8ec, 0xffffff, 0x1f2a33, 0x2b8fb3, 0xc8d3db},
    {"Auric", 0x36332c, 0x2a2822, 0xf0e6cc, 0x9c7a22, 0x22201b},
    {"Carbon", 0x2f2f2f, 0x222222, 0xe6e6e6, 0x3d7ab8, 0x1b1b1b},
    {"Charcoal Dark Slate", 0x2e3338, 0x24282c, 0xdfe4e8, 0x4a6a85, 0x1d2024},
    {"Cobalt XE Media", 0x1f2a44, 0x17203a, 0xe3e9f5, 0x2f6fd0, 0x121a30},
    {"Copper", 0xf1e3d3, 0xfffaf4, 0x3a2614, 0xe3a66b, 0xd9a877},
    {"Copper Dark", 0x3a2c22, 0x2c211a, 0xf2e1d0, 0xa8572a, 0x251b14},
    {"Coral", 0xf6e6e1, 0xffffff, 0x3a1f1a, 0xd0553f, 0xeab3a6},
    {"Cyan Dusk", 0x25383f, 0x1c2b31, 0xdff3f7, 0x17808f, 0x172a30},
    {"Cyan Night", 0x1b2328, 0x12181c, 0xd6eef4, 0x14788c, 0x0f1417},
    {"Emerald", 0xe1efe6, 0xffffff, 0x173322, 0x2a8a52, 0xa9d6b9},
    {"Emerald Light Slate", 0xe4eae8, 0xffffff, 0x1e2b26, 0x33896a, 0xc9d6d1},
    {"Glossy", 0x2a2a2e, 0x1e1e22, 0xeeeeee, 0x3f74bf, 0x121214},
    {"Glow", 0x262b33, 0x1c2027, 0xe5ecf5, 0x2a7fc0, 0x181c22},
    {"Golden Graphite", 0x35363a, 0x28292c, 0xece8dc, 0xa47d22, 0x222326},
    {"Iceberg Classico", 0xe8eef3, 0xffffff, 0x1c2a36, 0x4f82ad, 0xcddbe6},
    {"Jet", 0x202020, 0x151515, 0xf0f0f0, 0x5e5e5e, 0x0c0c0c},
    {"Lavender Classico", 0xece9f3, 0xffffff, 0x262238, 0x7466b0, 0xd6d0e8},
    {"Light", 0xf5f5f5, 0xffffff, 0x202020, 0x3b7fc4, 0xe6e6e6},
    {"Luna", 0xece9d8, 0xffffff, 0x000000, 0x316ac5, 0x3a6ed6},
    {"Metropolis UI Black", 0x1a1a1a, 0x000000, 0xffffff, 0x1a83b8, 0x000000},
    {"Metropolis UI Blue", 0x1e4e8c, 0x163d6e, 0xffffff, 0x0f2f57, 0x12386a},
    {"Metropolis UI Dark", 0x2d2d30, 0x1e1e1e, 0xf1f1f1, 0x007acc, 0x1b1b1c},
    {"Metropolis UI Green", 0x1e5b34, 0x17492a, 0xffffff, 0x2e7d4f, 0x123d22},
    {"Obsidian", 0x262626, 0x1a1a1a, 0xe8e8e8, 0x505a66, 0x141414},
    {"Onyx Blue", 0x27313d, 0x1d252e, 0xe2e9f1, 0x3d72a8, 0x19202a},
    {"Radiant", 0xf4f6f9, 0xffffff, 0x1a1a1a, 0x9cc7f0, 0xdfe7f1},
    {"Ruby Graphite", 0x37343a, 0x29272c, 0xece4e6, 0xa8253a, 0x231f25},
    {"Sapphire Kamri", 0xe4e9f3, 0xffffff, 0x16203a, 0x2f5fb3, 0xbfcde8},
    {"Silver", 0xe6e7ea, 0xffffff, 0x1e1f22, 0x6c7682, 0xd0d3d8},
    {"Sky", 0xe8f3fb, 0xffffff, 0x0f2a40, 0x2a85c4, 0xb9dcf3},
    {"Slate Classico", 0xdfe2e6, 0xf8f9fa, 0x22272e, 0x5d6b7e, 0xc5cbd3},
    {"Smokey Quartz Kamri", 0xe6e3e1, 0xfbfaf9, 0x2a2624, 0x7f6f66, 0xcdc6c1},
    {"Sterling", 0xeeeff1, 0xffffff, 0x1b1c1f, 0x5b7ca3, 0xdadde2},
    {"Tablet Dark", 0x2b2b2b, 0x202020, 0xf2f2f2, 0x0067c0, 0x1f1f1f},
    {"Tablet Light", 0xf3f3f3, 0xffffff, 0x1c1c1c, 0x0067c0, 0xe5e5e5},
    {"Turquoise Gray", 0xe3e7e8, 0xffffff, 0x1f2a2c, 0x178488, 0xc3cfd1},
    {"Vapor", 0x2b2d3a, 0x20222c, 0xe9e7f5, 0x7a4cc4, 0x1c1d26},
    {"Windows10", 0xf0f0f0, 0xffffff, 0x000000, 0x0078d7, 0xffffff},
    {"Windows10 Blue", 0xcfe3f5, 0xffffff, 0x0b2540, 0x0063b1, 0x0078d7},
    {"Windows10 Dark", 0x2b2b2b, 0x1f1f1f, 0xffffff, 0x0078d7, 0x1f1f1f},
    {"Windows10 Green", 0xd4ecd9, 0xffffff, 0x0f2c17, 0x107c10, 0x107c10},
    {"Windows10 Purple", 0xe3d8ef, 0xffffff, 0x24143a, 0x6b2fa0, 0x5c2d91},
    {"Windows10 Slate Gray", 0xdde2e6, 0xffffff, 0x1d2429, 0x4f6475, 0x4f6475},
};

// Moves each channel by AShare of the way from AFrom to ATo: 0 gives AFrom, 1 gives ATo. For
// "Amakrits", base 0x2b2a27 and window 0x3b3a36 at 0.5 give red 51, green 50 and blue 47, the last
// rounded from 46.5.
QColor Mix(const QColor &AFrom, const QColor &ATo, qreal AShare)
{
    const auto mix = [AShare](int AFrom, int ATo) { return qRound(AFrom + (ATo - AFrom) * AShare); };
    return QColor(mix(AFrom.red(), ATo.red()), mix(AFrom.green(), ATo.green()), mix(AFrom.blue(), ATo.blue()));
}

// Black or white, whichever reads better on ABackground.
QColor TextOn(const QColor &ABackground)
{
    // The weights add up to 1, so the result runs from 0 for black to 1 for white, with green
    // counting most. The bar of "Luna", 0x3a6ed6, comes to about 0.42 and gets white text; the
    // highlight of "Radiant", 0x9cc7f0, comes to about 0.76 and gets black.
    const qreal luminance = 0.2126 * ABackground.redF() + 0.7152 * ABackground.greenF() + 0.0722 * ABackground.blueF();
    return luminance > 0.45 ? QColor(Qt::black) : QColor(Qt::white);
}

QPalette ThemePalette(const TThemeColours &AColours)
{
    const QColor window(AColours.Window), base(AColours.Base), text(AColours.Text), highlight(AColours.Highlight);
    // Lightness is the mean of the largest and smallest channel, from 0 to 255: about 56 for the
    // window of "Amakrits", which is dark, and 226 for that of "Luna", which is not.
    const bool dark = window.lightness() < 128;
    // Qt derives a whole palette from the window colour first, so a role that the loop below does
    // not set still has a fitting value.
    QPalette palette(window);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Button, window);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, Mix(base, window, 0.5));
        // The factor is a percentage that multiplies the brightness, so a dark window needs a
        // larger one for a visible edge: a grey of 26 rises to about 41 at 160 but only to about
        // 29 at 115. A light window soon reaches white.
        palette.setColor(group, QPalette::Light, dark ? window.lighter(160) : window.lighter(115));
        palette.setColor(group, QPalette::Midlight, dark ? window.lighter(130) : window.lighter(107));
        // Here the percentage divides: a grey of 245 falls to about 188 at 130 and about 144 at
        // 170. Mid therefore stays lighter than Dark in both kinds of theme.
        palette.setColor(group, QPalette::Mid, window.darker(dark ? 120 : 130));
        palette.setColor(group, QPalette::Dark, window.darker(dark ? 150 : 170));
        palette.setColor(group, QPalette::Shadow, window.darker(300));
        palette.setColor(group, QPalette::ToolTipBase, Mix(base, highlight, 0.15));
        palette.setColor(group, QPalette::ToolTipText, text);
        // On a dark theme the link is drawn further towards the text colour, to stand out from the
        // dark base.
        palette.setColor(group, QPalette::Link, Mix(highlight, text, dark ? 0.45 : 0.25));
        palette.setColor(group, QPalette::LinkVisited, Mix(highlight, text, 0.5));
        palette.setColor(group, QPalette::BrightText, TextOn(window));
        palette.setColor(group, QPalette::PlaceholderText, Mix(text, base, 0.5));
        const bool disabled = group == QPalette::Disabled;
        // Disabled text goes a little over halfway to the window colour: in "Light", 32 against a
        // window of 245 becomes 149.
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, disabled ? Mix(text, window, 0.55) : text);
        // A disabled selection stands for the captions of inactive windows: a muted highlight.
        const QColor selection = disabled ? Mix(highlight, window, 0.55) : highlight;
        palette.setColor(group, QPalette::Highlight, selection);
        // Chosen for the selection actually used, as muting can turn the answer round: the
        // highlight 0x0078d7 of "Windows10" takes white text, its disabled mix of red 132, green
        // 186 and blue 229 takes black.
        palette.setColor(group, QPalette::HighlightedText, TextOn(selection));
    }
    return palette;
}

// The bars have a colour of their own that no palette role carries, so it is set by style sheet;
// the rules name only the menu bar, tool bars and status bar with their items, and leave other
// widgets to the palette.
QString ThemeStyleSheet(const TThemeColours &AColours)
{
    // name() gives the "#rrggbb" form that style sheets read, such as "#23221f" for "Amakrits".
    const QString bar = QColor(AColours.Bar).name();
    const QString barText = TextOn(QColor(AColours.Bar)).name();
    const QString highlight = QColor(AColours.Highlight).name();
    const QString highlightText = TextOn(QColor(AColours.Highlight)).name();
    return QStringLiteral("QMenuBar { background-color: %1; color: %2; }"
                          "QMenuBar::item { background: transparent; padding: 4px 8px; }"
                          "QMenuBar::item:selected, QMenuBar::item:pressed { background-color: %3; color: %4; }"
                          "QToolBar { background-color: %1; border: none; }"
                          "QToolBar > QToolButton { color: %2; }"
                          "QStatusBar { background-color: %1; color: %2; }"
                          "QStatusBar QLabel { color: %2; }")
        .arg(bar, barText, highlight, highlightText);
}

// Applied to the table's names and to the name asked for, so "windows 10 dark" finds "Windows10
// Dark": both become "windows10dark". Only the plain space is removed; a hyphen or a tab still
// makes a different key.
QString LookKey(const QString &AName)
{
    QString key = AName.toCaseFolded();
    key.remove(u' ');
    return key;
}

} // namespace

const TThemeLook *FindThemeLook(const QString &AName)
{
    // Filled once, on the first call, and const from then on. The entries therefore do not move,
    // and a pointer handed out stays good until the static objects are destroyed at exit.
    static const QHash<QString, TThemeLook> looks = [] {
        QHash<QString, TThemeLook> result;
        for (const TThemeColours &theme : Themes)
            result.insert(LookKey(QLatin1String(theme.Name)), {ThemePalette(theme), ThemeStyleSheet(theme)});
        return result;
    }();
    const auto found = looks.constFind(LookKey(AName));
    // The result points into the hash, so the caller must not delete it; a name that matches no
    // theme gives null.
    return found == looks.cend() ? nullptr : &*found;
}
