// Every help topic the windows and dialogs open has its section in the built user guide.
#include "dialogs/fileops/ovFilterModel.h"
#include "dialogs/options/ovOptionsDialogPages.h"
#include "dialogs/sites/ovAddNewSiteWizardModel.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

QByteArray ReadFile(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The topic numbers written in the code: "HelpContext = 29", "ShowHelpTopic(224)" and the tables
// of topics ("kPageHelp[] = {57, 51, ...}").
QSet<int> TopicsInSources()
{
    static const QRegularExpression line(QStringLiteral(R"((HelpContext|ShowHelpTopic|kPageHelp)\b.*)"));
    static const QRegularExpression number(QStringLiteral(R"((?:=\s*|\(|\{\s*|,\s*)(\d+)(?=\s*[;,)}]))"));
    QSet<int> topics;
    for (const char *folder : {"client", "dialogs"}) {
        QDirIterator it(QStringLiteral(ORVO_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString text = QString::fromUtf8(ReadFile(it.next()));
            for (auto m = line.globalMatch(text); m.hasNext();) {
                const QString found = m.next().captured(0);
                for (auto n = number.globalMatch(found); n.hasNext();)
                    topics << n.next().captured(1).toInt();
            }
        }
    }
    return topics;
}

TEST(HelpGuideAnchorsTest, EveryTopicOfTheCodeHasItsSection)
{
    const QByteArray page = ReadFile(QStringLiteral(ORVO_GUIDE_DIR "en/index.html"));
    ASSERT_FALSE(page.isEmpty()) << "the guide was not built";

    QSet<int> topics = TopicsInSources();
    // Topics the code computes.
    for (const int topic : OptionsPageHelpContexts)
        topics << topic;
    for (const TFilterKind kind : {TFilterKind::View, TFilterKind::DownloadMask, TFilterKind::UploadMask,
                                   TFilterKind::DeleteMask})
        topics << FilterHelpTopic(kind);
    for (int page = 0; page < TAddNewSiteWizardModel::PageCount; ++page)
        topics << TAddNewSiteWizardModel::HelpContextOf(page);
    topics.remove(0); // no topic: the guide's start
    // The scan found the tables and the buttons, not only the dialogs' own topics.
    for (const int known : {11, 16, 29, 224, 329, 1010, 57, 55})
        EXPECT_TRUE(topics.contains(known)) << known;

    for (const int topic : topics)
        EXPECT_TRUE(page.contains(QStringLiteral("<a id=\"topic-%1\"></a>").arg(topic).toUtf8())) << topic;
}

} // namespace
