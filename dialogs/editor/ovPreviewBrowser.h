#pragma once
// The preview page's viewer: HTML, text and pictures drawn by Qt. It runs no script, loads
// nothing but local files, follows no link and opens no window.
#include <QTextBrowser>

class TPreviewBrowser : public QTextBrowser
{
public:
    explicit TPreviewBrowser(QWidget *AParent = nullptr);
    /// Only local files (pictures and style sheets beside the page); anything from the network
    /// stays empty.
    QVariant loadResource(int AType, const QUrl &AName) override;
};
