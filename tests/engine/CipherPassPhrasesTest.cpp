#include "engine/CipherPassPhrases.h"

#include "engine/hashtools.h"

#include <gtest/gtest.h>

namespace {

const TCipherPassPhrase kAll[] = {TCipherPassPhrase::cppSites, TCipherPassPhrase::cppText,
                                  TCipherPassPhrase::cppTaskPlanner};

struct LookupGuard
{
    ~LookupGuard() { SetCipherPassPhraseLookup({}); }
};

} // namespace

TEST(CipherPassPhrases, BuiltInPhrasesHaveTheirShapes)
{
    const QString sites = BuiltInCipherPassPhrase(TCipherPassPhrase::cppSites);
    ASSERT_EQ(sites.size(), 18);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(sites.at(i).isPunct() || sites.at(i).isSymbol()) << i;
    for (int i = 10; i < 18; ++i)
        EXPECT_TRUE(sites.at(i).isUpper()) << i;
    EXPECT_EQ(BuiltInCipherPassPhrase(TCipherPassPhrase::cppText).size(), 18);
    EXPECT_EQ(BuiltInCipherPassPhrase(TCipherPassPhrase::cppTaskPlanner).size(), 14);
    for (const TCipherPassPhrase which : kAll)
        EXPECT_EQ(CipherPassPhrase(which), BuiltInCipherPassPhrase(which));
}

TEST(CipherPassPhrases, MachineValuesReplaceTheBuiltInOnes)
{
    LookupGuard guard;
    const QString before = EncryptText(QStringLiteral("queue password"));
    QStringList asked;
    SetCipherPassPhraseLookup([&asked](const QString &name) -> std::optional<QString> {
        asked << name;
        if (name == QLatin1String("TextPassPhrase"))
            return QStringLiteral("site-specific phrase");
        if (name == QLatin1String("SitesPassPhrase"))
            return QString();
        return std::nullopt;
    });
    EXPECT_EQ(CipherPassPhrase(TCipherPassPhrase::cppText), QStringLiteral("site-specific phrase"));
    EXPECT_EQ(CipherPassPhrase(TCipherPassPhrase::cppSites), BuiltInCipherPassPhrase(TCipherPassPhrase::cppSites));
    EXPECT_EQ(CipherPassPhrase(TCipherPassPhrase::cppTaskPlanner),
              BuiltInCipherPassPhrase(TCipherPassPhrase::cppTaskPlanner));
    EXPECT_EQ(asked, (QStringList{"TextPassPhrase", "SitesPassPhrase", "TaskPlannerPassPhrase"}));

    // Texts made under one phrase do not read back under another.
    const QString after = EncryptText(QStringLiteral("queue password"));
    EXPECT_NE(after, before);
    EXPECT_EQ(DecryptText(after), QStringLiteral("queue password"));
    SetCipherPassPhraseLookup({});
    EXPECT_EQ(DecryptText(before), QStringLiteral("queue password"));
}
