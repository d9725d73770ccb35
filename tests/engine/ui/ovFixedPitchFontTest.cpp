#include "engine/ui/ovFixedPitchFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

// The run's desktop fixed font is Noto Sans Mono (tests/support/MachinePins.cpp), which Qt lays out
// as proportional: the font for fingerprints, the log and the editor must still line up.
TEST(FixedPitchFont, LinesUpWhereTheDesktopsFixedFontDoesNot)
{
    const QFontInfo desktop(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ASSERT_FALSE(desktop.fixedPitch()) << desktop.family().toStdString() << ": the run's fonts are not pinned";

    const QFont font = FixedPitchFont();
    const QFontInfo chosen(font);
    EXPECT_TRUE(chosen.fixedPitch()) << chosen.family().toStdString();
    const QFontMetrics metrics(font);
    for (const QChar c : QStringLiteral("iW.:0Fm"))
        EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(u'0')) << c.toLatin1();
    EXPECT_EQ(chosen.pointSizeF(), desktop.pointSizeF());
}
