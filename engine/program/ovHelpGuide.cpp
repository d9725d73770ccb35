/*
 * Finds the guide page for a help topic, falling back from the wanted language to English, then to
 * an empty URL.
 */
#include "engine/program/ovHelpGuide.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString LanguageFolder(int ALanguage)
{
    static const char *const folders[] = {"en", "de", "fr", "es"};
    // Languages count from 1 and the array from 0: language 3 takes folders[2], "fr".
    return ALanguage >= 1 && ALanguage <= 4 ? QString::fromLatin1(folders[ALanguage - 1]) : QStringLiteral("en");
}

QString GuidePage(const QString &AGuideFolder, const QString &ALanguageFolder)
{
    return AGuideFolder + ALanguageFolder + QStringLiteral("/index.html");
}

bool PageHasAnchor(const QString &APage, const QString &AAnchor)
{
    QFile file(APage);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The closing quote belongs to the search text, so topic-1 is not found in topic-12.
    return file.readAll().contains(QStringLiteral("id=\"%1\"").arg(AAnchor).toUtf8());
}

} // namespace

QString HelpGuideFolder(const QString &AProgramFolder)
{
    // cleanPath resolves the ".." and drops a trailing slash, so one is added: "/usr/bin/" gives
    // "/usr/share/orvo-ftp/guide/".
    return QDir::cleanPath(AProgramFolder + QStringLiteral("../share/orvo-ftp/guide")) + u'/';
}

QUrl HelpTopicUrl(const QString &AGuideFolder, int ALanguage, int ATopic)
{
    QString page = GuidePage(AGuideFolder, LanguageFolder(ALanguage));
    if (!QFileInfo(page).isFile())
        page = GuidePage(AGuideFolder, LanguageFolder(1));
    if (!QFileInfo(page).isFile())
        return {};
    QUrl url = QUrl::fromLocalFile(page);
    const QString anchor = QStringLiteral("topic-%1").arg(ATopic);
    if (ATopic != 0 && PageHasAnchor(page, anchor))
        url.setFragment(anchor);
    return url;
}
