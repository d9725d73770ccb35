#pragma once
// Points XDG_RUNTIME_DIR at a temporary folder of its own for the scope's life, and restores the
// variable afterwards: the instance lock and the Task Planner service's socket go there.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

class RuntimeFolderScope
{
public:
    RuntimeFolderScope()
        : FOld(qgetenv("XDG_RUNTIME_DIR")), FHad(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FFolder.path()));
    }
    ~RuntimeFolderScope()
    {
        if (FHad)
            qputenv("XDG_RUNTIME_DIR", FOld);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeFolderScope(const RuntimeFolderScope &) = delete;
    RuntimeFolderScope &operator=(const RuntimeFolderScope &) = delete;

    bool IsValid() const { return FFolder.isValid(); }
    QString Path() const { return FFolder.path(); }
    QString FilePath(const QString &AName) const { return FFolder.filePath(AName); }

private:
    // Made private to its owner (0700), as a runtime folder is.
    QTemporaryDir FFolder;
    QByteArray FOld;
    bool FHad;
};
