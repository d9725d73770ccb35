// The custom-command list, its editor and the shortcut dialog drawn by a real X server, kept as
// "custom-commands-dialog.png", "custom-command-editor.png" and "shortcut-keys-dialog.png" in the
// build tree's screenshots folder.
#include "dialogs/customcommands/ovCustomConf.h"
#include "dialogs/customcommands/ovCustomEditor.h"
#include "dialogs/options/ovCustomizeShortcuts.h"
#include "dialogs/options/ovHotKeyEdit.h"
#include "engine/customcommands/ovCustomCommands.h"
#include "tests/dialogs/WindowActions.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QImage>
#include <QListWidget>
#include <QTreeWidget>

namespace {

// The returned list holds plain pointers to actions made for AOwner, so AOwner has to outlive the
// list and the dialog that uses it.
QList<QAction *> SampleActions(QObject &AOwner)
{
    const struct
    {
        const char *Name, *Caption, *Category, *Keys, *Hint;
    } rows[] = {
        {"aConnect", "&Connect...", "File", "Ctrl+N", "Connects to a site of the site manager"},
        {"aQuickConnect", "&Quick connect...", "File", "Ctrl+Q", "Connects to an address"},
        {"aDisconnect", "&Disconnect", "File", "Ctrl+D", "Closes the connection"},
        {"actUpload", "&Upload", "Transfer", "Ctrl+U", "Uploads the selected files"},
        {"aPreferences", "&Preferences...", "Tools", "F11", "Program settings"},
    };
    QList<QAction *> actions;
    // AddWindowAction returns the action it made, which lets the hint be set in the same
    // statement.
    for (const auto &row : rows)
        AddWindowAction(AOwner, actions, row.Name, row.Caption, row.Category, row.Keys)->setStatusTip(QLatin1String(row.Hint));
    return actions;
}

} // namespace

TEST(CustomCommandScreenshots, List)
{
    // Outside the screenshot child the test does no more than call RunScreenshotChild; the dialog
    // below is built and drawn in the child alone.
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TCustomCommandsContainer container;
    container.SetDefaultItems();
    container.Commands().Add()->Command = QStringLiteral("NOOP");
    // The title holds an ampersand and bold tags, so the picture shows how the list draws text
    // that could be taken for a mnemonic or for markup.
    container.Commands().Items(5)->SetTitle(QStringLiteral("R&D <b>check</b>"));
    QObject owner;
    TfrmCustomConf dialog(nullptr, container.Commands(), SampleActions(owner));
    // A row with neighbours on both sides, the case in which CustomConfButtons turns on all four
    // flags.
    dialog.lbCommands->setCurrentRow(2);
    // Loading the saved file proves that it exists and decodes as an image; what it shows is not
    // compared with anything.
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("custom-commands-dialog"))).isNull());
}

TEST(CustomCommandScreenshots, Editor)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TCustomCommandsContainer container;
    container.SetDefaultItems();
    QObject owner;
    // The item is passed here as the edited command, so that its own key is no conflict, and once
    // more to LoadItem, which brings its contents into the dialog.
    TfrmCustomEditor dialog(nullptr, container.Commands(), SampleActions(owner), container.Commands().Items(3));
    dialog.LoadItem(*container.Commands().Items(3));
    dialog.lvMacros->setCurrentItem(dialog.lvMacros->topLevelItem(0));
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("custom-command-editor"))).isNull());
}

TEST(CustomCommandScreenshots, Shortcuts)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TCustomCommandsContainer container;
    container.SetDefaultItems();
    QObject owner;
    TfrmCustomizeShortcuts dialog(nullptr, SampleActions(owner), container.Commands());
    // The category comes first because it decides what the command list holds.
    dialog.lbCategories->setCurrentRow(0);
    dialog.lbCommands->setCurrentRow(0);
    // The key is set last, since choosing a command clears this field. Ctrl+U belongs to Upload,
    // so the picture includes a conflict text.
    dialog.hkNew->SetHotKey(scCtrl | 'U');
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("shortcut-keys-dialog"))).isNull());
}
