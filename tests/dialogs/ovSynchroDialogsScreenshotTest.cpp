// The synchronisation preview with rows in both lists, the synchronisation rules and both forms of
// the mirror options, drawn by a real X server and kept in the build tree's screenshots folder.
#include "dialogs/synchro/ovFldSynchro.h"
#include "dialogs/synchro/ovMirrorOptions.h"
#include "dialogs/synchro/ovSynchroRule.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QImage>
#include <QTreeWidget>

// Fills the synchronisation forms with fixed data and saves a picture of each. Both tests begin
// with the same guard: outside the screenshot child they hand over to RunScreenshotChild and build
// no form themselves. The assertions ask only for a non-null image, so a changed layout doesn't
// fail them.
TEST(SynchroDialogScreenshots, Preview)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TSynchroPreview preview;
    // The third name holds an ampersand and b tags, so the picture shows whether names are drawn
    // literally.
    preview.Uploads = {
        {"/home/me/site/index.html", "/public_html/index.html", "", "18342", "17002", "12/14/26 09:12", "12/01/26 17:40"},
        {"/home/me/site/css/main.css", "/public_html/css/main.css", "css/", "5120", "", "12/13/26 11:05", ""},
        {"/home/me/site/R&D <b>notes</b>.txt", "/public_html/R&D <b>notes</b>.txt", "", "940", "", "12/10/26 08:00",
         ""},
    };
    // The paths swap places here, source first, but sizes and dates stay local before remote:
    // logo.png has no local copy, so its first size and date are empty.
    preview.Downloads = {
        {"/public_html/logo.png", "/home/me/site/logo.png", "", "", "48211", "", "12/12/26 16:22"},
        {"/public_html/docs/manual.pdf", "/home/me/site/docs/manual.pdf", "docs\\", "1200312", "1310720",
         "11/02/26 10:00", "12/11/26 13:30"},
    };
    TfrmFldSynchro form;
    form.Load(preview);
    form.show();
    form.Local.View->topLevelItem(1)->setSelected(true);
    EXPECT_FALSE(QImage(SaveScreenshot(form, QStringLiteral("synchro-preview"))).isNull());
}

TEST(SynchroDialogScreenshots, RulesAndMirrorOptions)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmSynchroRule rules;
    // 0x0A is 0x02 plus 0x08, by date and recursive, which leaves OK enabled.
    rules.Load(0x0A);
    EXPECT_FALSE(QImage(SaveScreenshot(rules, QStringLiteral("synchro-rules"))).isNull());

    TfrmMirrorOptions local;
    EXPECT_FALSE(QImage(SaveScreenshot(local, QStringLiteral("mirror-options-local"))).isNull());
    TMirrorOptions onRemote;
    onRemote.OnLocalSystem = false;
    onRemote.EmptyTarget = false;
    onRemote.DeleteExtraOnTarget = true;
    onRemote.ExistingOnTarget = 1;
    TfrmMirrorOptions remote;
    remote.Load(onRemote);
    EXPECT_FALSE(QImage(SaveScreenshot(remote, QStringLiteral("mirror-options-remote"))).isNull());
}
