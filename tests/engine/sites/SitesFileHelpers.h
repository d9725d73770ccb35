#pragma once
// Files for the sites-file tests: a private folder, test data and a flat view of XML files.
#include "engine/sites/ovRemoteFileStorageSecrets.h"
#include "platform/core/Exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

inline QString testDataFile(const char *name)
{
    return QStringLiteral(ORVO_TEST_DATA_DIR "/") + QString::fromLatin1(name);
}

inline QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString &fileName, const QByteArray &data)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// One line per element, in document order: its path, its Name attribute and its text; the
// secret elements show their deciphered text, so that files enciphered apart compare equal.
inline QStringList flattenSitesXml(const QByteArray &data)
{
    static const QStringList secrets = {"Password", "ProxyPassword", "KeyPassword", "Token"};
    QStringList lines;
    QStringList path;
    QList<qsizetype> lineOf;
    QString text;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            path << xml.name().toString();
            lineOf << lines.size();
            lines << path.join(u'/') + u'[' + xml.attributes().value(QStringLiteral("Name")).toString() + u']';
            text.clear();
            break;
        case QXmlStreamReader::Characters:
            if (!xml.isWhitespace())
                text += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            QString value = text;
            if (secrets.contains(path.last()) && !value.trimmed().isEmpty()) {
                try {
                    value = QStringLiteral("secret:") + SiteSecretCipher(value, false);
                } catch (const Exception &) {
                    value = QStringLiteral("undecipherable:") + value;
                }
            }
            lines[lineOf.takeLast()] += QStringLiteral(" = ") + value;
            path.removeLast();
            text.clear();
            break;
        }
        default:
            break;
        }
    }
    if (xml.hasError())
        lines << QStringLiteral("error: ") + xml.errorString();
    return lines;
}
