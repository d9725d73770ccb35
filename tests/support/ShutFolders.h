#pragma once
// Folders a test's server account may not enter or list (mode 000) while the object lives; the
// owner's rights come back when it goes, so the case's folders can be removed.
#include <QFile>
#include <QStringList>

class TShutFolders
{
public:
    /// False when a folder's mode could not be changed.
    bool Shut(const QStringList &AFolders)
    {
        FFolders << AFolders;
        bool shut = true;
        for (const QString &folder : AFolders)
            shut = QFile::setPermissions(folder, {}) && shut;
        return shut;
    }
    /// Gives the folders back to their owner.
    void Open() const
    {
        for (const QString &folder : FFolders)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~TShutFolders() { Open(); }

private:
    QStringList FFolders;
};
