/*
 * Reads the clipboard's URLs and keeps those naming local files; ClipboardHasFiles tests that
 * filtered list, so web links alone count as no files.
 */
#include "engine/ui/OrvoGlobalsClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

QStringList GetClipboardFiles()
{
    QStringList files;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

bool ClipboardHasFiles()
{
    return !GetClipboardFiles().isEmpty();
}
