// The remote side of a synchronisation: on a VMS server files are compared by their names
// without ";version", and only the newest version of a name in a folder takes part.
#include "engine/tasks/ovSynchroRemoteFiles.h"
#include "tests/support/TestText.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

/// The listed entries ("sub/NAME;N", a trailing "/" for a folder) added in order, shown as
/// "sub/compared name=listed name".
QStringList Added(bool AVMS, const QStringList &AListed)
{
    TSynchroRemoteFiles files(AVMS);
    for (const QString &path : AListed) {
        const bool folder = path.endsWith(u'/');
        const QString entry = folder ? path.chopped(1) : path;
        const qsizetype slash = entry.lastIndexOf(u'/');
        TSynchroFile file;
        file.SubPath = entry.left(slash + 1);
        const QString listed = entry.mid(slash + 1);
        file.IsFolder = folder;
        file.Name = folder ? listed : files.ComparedName(listed);
        files.Add(file, listed);
    }
    QStringList shown;
    for (size_t i = 0; i < files.Files().size(); ++i)
        shown << files.Files()[i].SubPath + files.Files()[i].Name + u'=' + files.ListedName(i);
    return shown;
}

TEST(SynchroRemoteFiles, VMSNamesWithoutVersionsNewestOnly)
{
    const QStringList listed = {Q("A.TXT;1"), Q("B.TXT;2"), Q("B.TXT;3"), Q("B.TXT;1"), Q("SUB/"),
                                Q("SUB/B.TXT;1"), Q("C.TXT"), Q("D;X")};
    EXPECT_EQ(Added(true, listed), (QStringList{Q("A.TXT=A.TXT;1"), Q("B.TXT=B.TXT;3"), Q("SUB=SUB"),
                                                Q("SUB/B.TXT=B.TXT;1"), Q("C.TXT=C.TXT"), Q("D;X=D;X")}));
    // Elsewhere a ";" is part of the name, and every entry takes part.
    EXPECT_EQ(Added(false, listed),
              (QStringList{Q("A.TXT;1=A.TXT;1"), Q("B.TXT;2=B.TXT;2"), Q("B.TXT;3=B.TXT;3"), Q("B.TXT;1=B.TXT;1"),
                           Q("SUB=SUB"), Q("SUB/B.TXT;1=B.TXT;1"), Q("C.TXT=C.TXT"), Q("D;X=D;X")}));
}

} // namespace
