#pragma once
// The user guide that Help opens: HTML pages installed under <prefix>/share/orvo-ftp/guide/, one
// folder per language ("en", "de", "fr", "es"), each section marked with an anchor "topic-<n>"
// after the help topic of its window or dialog.
#include <QString>
#include <QUrl>

/// The guide folder of a program in AProgramFolder (ending in "/"): "../share/orvo-ftp/guide/"
/// from it, as installed and as in the build tree.
QString HelpGuideFolder(const QString &AProgramFolder);
/// The guide's page for the language (1 English, 2 German, 3 French, 4 Spanish; English for a
/// language without its own page) at the topic's section; at the page's start for topic 0 or a
/// topic the page has no section for. Empty when there is no page at all.
QUrl HelpTopicUrl(const QString &AGuideFolder, int ALanguage, int ATopic);
