#include "client/log/ovLogColours.h"

#include "platform/core/StrUtils.h"

#include <array>

namespace {

// The desktop colours the log uses, and the palette entries closest to them.
enum class TSystemColour : quint8 {
    clMenu,
    clMenuText,
    clHighlight,
    clHighlightText,
    clInfoBk,
    clInfoText,
    clInactiveCaption,
    clInactiveCaptionText,
    clWindow,
    clWindowText,
};

struct TPaletteEntry
{
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// Captions have no palette entry: the greyed selection of disabled widgets comes nearest.
constexpr std::array<TPaletteEntry, 10> PaletteEntries = {{
    {QPalette::Active, QPalette::Window},            // clMenu
    {QPalette::Active, QPalette::WindowText},        // clMenuText
    {QPalette::Active, QPalette::Highlight},         // clHighlight
    {QPalette::Active, QPalette::HighlightedText},   // clHighlightText
    {QPalette::Active, QPalette::ToolTipBase},       // clInfoBk
    {QPalette::Active, QPalette::ToolTipText},       // clInfoText
    {QPalette::Disabled, QPalette::Highlight},       // clInactiveCaption
    {QPalette::Disabled, QPalette::HighlightedText}, // clInactiveCaptionText
    {QPalette::Active, QPalette::Base},              // clWindow
    {QPalette::Active, QPalette::Text},              // clWindowText
}};

QColor SystemColour(const QPalette &APalette, TSystemColour AColour)
{
    const TPaletteEntry &entry = PaletteEntries[size_t(AColour)];
    return APalette.color(entry.Group, entry.Role);
}

TLineColours Pair(const QPalette &APalette, TSystemColour ABackground, TSystemColour AText)
{
    return {SystemColour(APalette, ABackground), SystemColour(APalette, AText)};
}

const QColor OwnFailureTint(0xd0, 0x30, 0x30);

// AColour a third of the way to ATint.
QColor Tinted(const QColor &AColour, const QColor &ATint)
{
    const auto mix = [](int AFrom, int ATo) { return AFrom + (ATo - AFrom) / 3; };
    return QColor(mix(AColour.red(), ATint.red()), mix(AColour.green(), ATint.green()), mix(AColour.blue(), ATint.blue()));
}

// Themes whose coloured lines all get one text colour.
bool IsTheme(const QString &ATheme, std::initializer_list<const char *> ANames)
{
    for (const char *name : ANames) {
        if (ATheme == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

TLogLineRow LogLineRow(const QString &ALine)
{
    if (ALine.isEmpty())
        return TLogLineRow::lrPlain;
    switch (ALine.at(0).unicode()) {
    case u'!':
        return ALine.startsWith(QLatin1String("!!")) ? TLogLineRow::lrOwnFailure : TLogLineRow::lrNote;
    case u'>':
        return TLogLineRow::lrCommand;
    case u'<': {
        // The reply code stands at 1-based positions 3 to 5.
        const QString code = Copy(ALine, 3, 3);
        int number = 0;
        if (code >= QLatin1String("400") && TryStrToInt(code, number) && number >= 400)
            return TLogLineRow::lrFailedReply;
        return TLogLineRow::lrReply;
    }
    default:
        return TLogLineRow::lrPlain;
    }
}

TLogColours::TLogColours(const QPalette &APalette)
{
    using enum TSystemColour;
    FRows[size_t(TLogLineRow::lrNote)] = Pair(APalette, clMenu, clMenuText);
    FRows[size_t(TLogLineRow::lrFailedReply)] = Pair(APalette, clHighlight, clHighlightText);
    FRows[size_t(TLogLineRow::lrReply)] = Pair(APalette, clInfoBk, clInfoText);
    FRows[size_t(TLogLineRow::lrCommand)] = Pair(APalette, clInactiveCaption, clInactiveCaptionText);
    // No desktop colour means "our failure": the window's own, tinted towards red enough to stand
    // apart from the selection colour of failed replies, in light and dark styles alike.
    FRows[size_t(TLogLineRow::lrOwnFailure)] = {Tinted(SystemColour(APalette, clWindow), OwnFailureTint),
                                                SystemColour(APalette, clWindowText)};
    FEditor = Pair(APalette, clWindow, clWindowText);
    FStrings = APalette.color(QPalette::Active, QPalette::Link);
}

TLineColours TLogColours::Line(TLogLineRow ARow, const QString &ATheme) const
{
    if (ARow == TLogLineRow::lrPlain)
        return {};
    TLineColours result = FRows[size_t(ARow)];
    if (IsTheme(ATheme, {"Charcoal Dark Slate", "Metropolis UI Green", "Obsidian"}))
        result.Text = Qt::white;
    else if (IsTheme(ATheme, {"Copper", "Radiant"}))
        result.Text = Qt::black;
    else if ((ARow == TLogLineRow::lrNote || ARow == TLogLineRow::lrOwnFailure) && IsTheme(ATheme, {"Windows10 Blue", "Windows10 Green", "Windows10 Purple"}))
        result.Text = Qt::black;
    return result;
}
