// The Task Planner page drawn by a real X server with tasks in different states, kept as
// "task-planner.png" in the build tree's screenshots folder.
#include "TaskPlannerPageTesting.h"
#include "tests/support/Screenshot.h"

#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "engine/taskplanner/ovTaskListRows.h"

#include <QImage>
#include <QSplitter>
#include <QTabWidget>

TEST_F(TaskPlannerPageTest, TaskPlannerScreenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    ShowPlannerWindow(true, true,
                      {{1, TTaskStatus::tsPending, "/home/user/Documents/", "/backup/documents/", ttPut},
                       {2, TTaskStatus::tsActive, "/home/user/Downloads/release.tar.gz", "/pub/release.tar.gz", ttGet},
                       {3, TTaskStatus::tsCompleted, "/home/user/site/", "/www/", ttSynchronize},
                       {4, TTaskStatus::tsFailed, "/home/user/notes.txt", "/notes/notes.txt", ttPut},
                       {5, TTaskStatus::tsDisabled, "/home/user/photos/", "/photos/", ttGet}});
    TfrmFTPTrakonMain &window = *Window;
    window.resize(1400, 820);
    window.LoadToolbarImages();
    // The tasks name the site by its site manager path; the list shows the site's name.
    PersonalServers()->FTPServers().Add()->ProfileName = QStringLiteral("Example");
    Page().Planner().RestoreTaskList();
    Page().SelectRow(1);
    window.TransferPages()->setCurrentWidget(&Page());
    window.findChild<QSplitter *>(QStringLiteral("splAreas"))->setSizes({330, 330, 60});
    const QString path = SaveScreenshot(window, QStringLiteral("task-planner"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(QImage(path).isNull());
    EXPECT_EQ(Page().Planner().Model().rowCount(), 5);
    const QModelIndex host = Page().Planner().Model().index(0, tlcHostProfile);
    EXPECT_EQ(host.data().toString(), QStringLiteral("Example"));
}
