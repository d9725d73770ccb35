#include "ovFixedPitchFont.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace {

// Tried in this order when the desktop's fixed font is not fixed-pitch.
constexpr const char *kFixedFamilies[] = {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "Ubuntu Mono",
                                          "Courier New", "FreeMono"};

} // namespace

// Fontconfig leaves the spacing of some "mono" fonts unset (Noto Sans Mono, the fixed font of many
// desktops): Qt then lays them out as proportional, and a fingerprint's columns drift.
QFont FixedPitchFont()
{
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(desktop).fixedPitch())
        return desktop;
    for (const char *family : kFixedFamilies) {
        QFont candidate(QString::fromLatin1(family));
        candidate.setPointSizeF(desktop.pointSizeF());
        candidate.setStyleHint(QFont::TypeWriter);
        candidate.setFixedPitch(true);
        const QFontInfo matched(candidate);
        if (matched.fixedPitch()) {
            candidate.setFamily(matched.family());
            return candidate;
        }
    }
    return desktop;
}
