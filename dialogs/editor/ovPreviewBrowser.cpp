/*
 * Displays a page while filtering each resource it asks for by the scheme of its address, and
 * leaves clicked links unopened.
 */
#include "dialogs/editor/ovPreviewBrowser.h"

#include <QTextDocument>
#include <QUrl>

TPreviewBrowser::TPreviewBrowser(QWidget *AParent) : QTextBrowser(AParent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant TPreviewBrowser::loadResource(int AType, const QUrl &AName)
{
    const QUrl base = document()->baseUrl();
    // A relative name has no scheme of its own, so it is resolved against the page's address
    // before the test: "a.png" on a page with an http base is refused.
    const QUrl url = base.isValid() ? base.resolved(AName) : AName;
    if (!url.isLocalFile() && !url.scheme().isEmpty() && url.scheme() != u"qrc")
        return {};
    return QTextBrowser::loadResource(AType, AName);
}
