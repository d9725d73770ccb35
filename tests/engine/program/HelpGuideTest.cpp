// Which page and section of the user guide a help topic opens.
#include "engine/program/ovHelpGuide.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class HelpGuideTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Guide = Folder.path() + QStringLiteral("/share/orvo-ftp/guide/");
    }
    void WritePage(const char *ALanguage, const QByteArray &AText)
    {
        ASSERT_TRUE(QDir().mkpath(Guide + QLatin1String(ALanguage)));
        QFile file(Page(ALanguage));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
    }
    QString Page(const char *ALanguage) const { return Guide + QLatin1String(ALanguage) + QStringLiteral("/index.html"); }

    QTemporaryDir Folder;
    QString Guide;
};

TEST_F(HelpGuideTest, TheGuideLiesBesideTheProgramFolder)
{
    EXPECT_EQ(HelpGuideFolder(QStringLiteral("/usr/bin/")), QStringLiteral("/usr/share/orvo-ftp/guide/"));
    EXPECT_EQ(HelpGuideFolder(QStringLiteral("/work/build/test/bin/")),
              QStringLiteral("/work/build/test/share/orvo-ftp/guide/"));
}

TEST_F(HelpGuideTest, ATopicOpensItsSectionInTheLanguageOrInEnglish)
{
    WritePage("en", "<h1>Guide</h1>\n<a id=\"topic-29\"></a>\n<a id=\"topic-13\"></a>\n");
    WritePage("de", "<h1>Anleitung</h1>\n<a id=\"topic-29\"></a>\n");
    const struct
    {
        int Language;
        int Topic;
        const char *Page;
        const char *Fragment;
    } cases[] = {
        {1, 29, "en", "topic-29"},
        {1, 13, "en", "topic-13"},
        {1, 0, "en", ""},      // Help itself: the start
        {1, 2904, "en", ""},   // a topic without a section: the start
        {1, 2, "en", ""},      // "topic-2" is no prefix of "topic-29"
        {2, 29, "de", "topic-29"},
        {2, 13, "de", ""},     // the German page lacks the section
        {3, 29, "en", "topic-29"}, // no French guide
        {4, 0, "en", ""},      // no Spanish guide
        {9, 29, "en", "topic-29"}, // a further language of a translation file
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Language << " " << c.Topic);
        const QUrl url = HelpTopicUrl(Guide, c.Language, c.Topic);
        EXPECT_EQ(url.toLocalFile(), Page(c.Page));
        EXPECT_EQ(url.fragment(), QLatin1String(c.Fragment));
        EXPECT_EQ(url.hasFragment(), *c.Fragment != 0);
    }
}

TEST_F(HelpGuideTest, NoGuideGivesNoAddress)
{
    EXPECT_TRUE(HelpTopicUrl(Guide, 1, 29).isEmpty());
    EXPECT_TRUE(HelpTopicUrl(Guide, 2, 0).isEmpty());
}

} // namespace
