// The site manager's CSV export and import.
#include "dialogs/sites/ovServersDataActions.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovFileNameChoice.h"
#include "dialogs/sites/ovServers.h"
#include "engine/sites/ovRemoteFileStorageSitesCsv.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/Exception.h"

#include <QAction>
#include <QFileInfo>

// ALines is called only once a file name is chosen, so a cancelled dialog costs no work. It runs
// inside the try block, so a failure while making the lines is reported like a failure while
// writing them.
void TSiteDataActions::exportLines(const std::function<QStringList()> &ALines)
{
    const QString fileName = AskSaveFileName(SiteManagerText("IDS_SelectCSVFile"), QString(),
                                             QStringLiteral("Comma Separated Files (*.csv);;All Files (*)"), QStringLiteral("csv"));
    if (fileName.isEmpty())
        return;
    try {
        WriteSitesCsvFile(fileName, ALines());
    } catch (const Exception &e) {
        bool verified = false;
        Dialogs().TaskDialog(FForm.windowTitle(), SiteManagerText("IDS_ExportFailed"), e.Message(), TMsgDlgType::mtWarning,
                             mbOK, QString(), verified);
    }
}

void TSiteDataActions::ExportAll()
{
    exportLines([] { return SitesCsvLines(PersonalServers()->FTPServers()); });
}

void TSiteDataActions::ExportSelected()
{
    // Null for a root or for several selected nodes, and then no dialog opens. The header line has
    // to come before the site's line.
    const TRemoteServerInfo *entry = FForm.SelectedEntry();
    if (!entry)
        return;
    exportLines([entry] {
        QStringList lines;
        AppendCSVHeader(entry, lines);
        AppendCSVLine(entry, lines);
        return lines;
    });
}

void TSiteDataActions::ImportFromCSV()
{
    const QString fileName = Dialogs().OpenFileName(aImport->text(), QString(), QStringLiteral("CSV Files (*.csv)"));
    if (!fileName.isEmpty())
        ImportSitesFromCSV(fileName);
}

void TSiteDataActions::ImportSitesFromCSV(const QString &AFileName)
{
    if (!QFileInfo::exists(AFileName))
        return;
    QString error;
    FForm.ChangeLists([&AFileName, &error] {
        TRemoteServers &top = PersonalServers()->FTPServers();
        // The count decides whether the lists changed. With 10 top entries before and a failure
        // after 3 more were added, 13 differs from 10 and the lists count as changed despite the
        // error.
        const int before = top.Count();
        try {
            ImportSitesCsvFile(AFileName, top);
        } catch (const Exception &e) {
            // The message is only kept here, and the exception goes no further, so ChangeLists can
            // finish and build the tree again. The user is told afterwards, with the window
            // complete.
            error = e.Message();
        }
        return top.Count() != before;
    });
    if (!error.isEmpty())
        importFailed(error);
}

void TSiteDataActions::importFailed(const QString &AReason)
{
    bool verified = false;
    Dialogs().TaskDialog(FForm.windowTitle(), SiteManagerText("IDS_ImportFailed"), AReason, TMsgDlgType::mtWarning, mbOK,
                         QString(), verified);
}
