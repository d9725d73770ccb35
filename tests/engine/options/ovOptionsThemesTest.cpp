/*
 * Checks the length, both ends and uniqueness of the theme list; a repeated name would make the
 * set smaller than the list.
 */
#include "engine/options/ovOptionsThemes.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(ThemeNames, DefaultAndTheNamedThemes)
{
    const QStringList &names = ThemeNames();
    EXPECT_EQ(names.size(), 48);
    EXPECT_EQ(names.front(), QStringLiteral("Default"));
    EXPECT_EQ(names.back(), QStringLiteral("Windows10 Slate Gray"));
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
}
