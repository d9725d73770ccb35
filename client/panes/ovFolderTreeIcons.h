#pragma once
// Icons of the local folder tree, told from what a file's entry says: the tree shows folders only,
// and the model asks for an icon of every entry it reads, files too. The stock provider would
// open each file without a known extension to sniff its type, on the window's thread.
#include <QFileIconProvider>

class TFolderTreeIcons : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &AInfo) const override;
    QString type(const QFileInfo &AInfo) const override;
};
