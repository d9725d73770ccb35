// The permission boxes over one or several entries, the numeric value, each entry's mode after OK,
// and the mask dialog's value and its answer through the seam; the properties dialog drawn over
// them offscreen.
#include "dialogs/fileops/ovPermissionBoxes.h"
#include "dialogs/fileops/ovRemObjProps.h"
#include "dialogs/common/ovDialogsQt.h"
#include "dialogs/fileops/ovSetAttrByMask.h"
#include "tests/dialogs/fileops/ListedEntries.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Checks the permission code in layers: conversions between octal modes and texts, the model that
// merges several entries into nine boxes, the changes and the summary drawn from a selection, and
// the two dialogs on top. The loops over the boxes count from bit 0, owner read or 0400, down to
// bit 8, execute for others or 01. Selections hold plain pointers to the entries made by
// ListedEntry, so those entries have to outlive them.
TFilePermissions Mode(int AMode)
{
    return PermissionsOfMode(AMode);
}

// Key presses as the user types them.
void Type(QWidget *AWidget, const QString &AText)
{
    // Sent as events, the characters pass through the widget's own input handling one by one, as
    // setText would not do.
    for (QChar c : AText) {
        // The key code can be 0 because a line edit inserts the text the event carries.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(AWidget, &press);
    }
}

// The fields as one text: "mask|value|sub-folders|folders".
QString Fields(const TSetAttrByMaskChoice &AChoice)
{
    // Both texts go in with one call, so a marker inside the mask is not replaced by the value.
    // The preset below reads "*.txt;*.htm|7|1|0".
    return QStringLiteral("%1|%2|%3|%4")
        .arg(AChoice.Mask, AChoice.Value)
        .arg(int(AChoice.SubFolders))
        .arg(int(AChoice.IncludeFolders));
}

TEST(Permissions, MaskDialogOfTheSeamShowsThePresetAndHandsBackOnlyOk)
{
    const TSetAttrByMaskChoice preset{QStringLiteral("*.txt;*.htm"), QStringLiteral("7"), true, false};
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TSetAttrByMaskChoice choice = preset;
        QString shown;
        // ExecuteSetAttrByMask blocks until the dialog closes, so the timer is set beforehand and
        // fires in the dialog's own event loop. The captured locals are still alive then.
        QTimer::singleShot(0, [&] {
            auto *dialog = dynamic_cast<TfrmSetAttrByMask *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Read before the edits below, so that it shows what the preset put into the fields.
            shown = Fields({dialog->edFileMask->text(), dialog->edNumAttr->text(), dialog->ckbSubFolders->isChecked(),
                            dialog->ckbIncludeFolders->isChecked()});
            // All four fields are changed in both rounds, so that Cancel has edits to drop.
            dialog->edFileMask->setText(QStringLiteral("*.log"));
            dialog->edNumAttr->setText(QStringLiteral("640"));
            dialog->ckbSubFolders->setChecked(false);
            dialog->ckbIncludeFolders->setChecked(true);
            (ok ? dialog->btnOK : dialog->btnCancel)->click();
        });
        TQtDialogs dialogs;
        EXPECT_EQ(dialogs.ExecuteSetAttrByMask(choice), ok);
        EXPECT_EQ(shown, Fields(preset));
        EXPECT_EQ(Fields(choice), ok ? QStringLiteral("*.log|640|0|1") : Fields(preset));
    }
}

} // namespace

TEST(Permissions, ModesAndTexts)
{
    // Text always has three digits, while Mask drops leading zeros but keeps one digit: 04 gives
    // "004" and "4", and 0 gives "000" and "0".
    const struct
    {
        int Mode;
        QString Text, Mask;
    } cases[] = {{0644, "644", "644"}, {0, "000", "0"}, {04, "004", "4"}, {0751, "751", "751"}, {0070, "070", "70"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(PermissionsMode(Mode(c.Mode)), c.Mode);
        EXPECT_EQ(PermissionsModeText(Mode(c.Mode)), c.Text);
        EXPECT_EQ(PermissionsMaskValue(Mode(c.Mode)), c.Mask);
    }
    // The two ends of the bit order: 0400 is read for the owner, 01 is execute for others.
    EXPECT_EQ(Mode(0400), PermissionBit(fpR1));
    EXPECT_EQ(Mode(01), PermissionBit(fpX3));
}

TEST(Permissions, BoxesOverSeveralEntries)
{
    TPermissionsModel model;
    model.SetEntries({Mode(0644), Mode(0600), Mode(0640)});
    // Owner read and write are set in all three modes and are ticked. Group read is set in 0644
    // and 0640 and read for others in 0644 alone, so both are greyed. The rest are set in none.
    const Qt::CheckState expected[9] = {Qt::Checked,          Qt::Checked,   Qt::Unchecked,
                                        Qt::PartiallyChecked, Qt::Unchecked, Qt::Unchecked,
                                        Qt::PartiallyChecked, Qt::Unchecked, Qt::Unchecked};
    for (int bit = 0; bit < 9; ++bit)
        EXPECT_EQ(model.Box(TFilePermission(bit)), expected[bit]) << "bit " << bit;
    // Owner read and write make 6, and the greyed read boxes count as 4 each, which gives 644
    // although two of the entries have less.
    EXPECT_EQ(model.NumericText(), QStringLiteral("644")) << "greyed boxes are counted";
    EXPECT_TRUE(model.NumericGrey());
    // OK without a change keeps each entry's own mode.
    for (int mode : {0644, 0600, 0640})
        EXPECT_EQ(model.EntryMode(Mode(mode)), PermissionsModeText(Mode(mode)));
    // A ticked box sets its bit everywhere, an unticked one clears it, greyed ones stay.
    model.SetBox(fpX1, Qt::Checked);
    model.SetBox(fpW1, Qt::Unchecked);
    // 0644 gains 0100 and loses 0200, which gives 0544. Its group and other digits stay because no
    // box there was set by hand.
    EXPECT_EQ(model.EntryMode(Mode(0644)), QStringLiteral("544"));
    EXPECT_EQ(model.EntryMode(Mode(0600)), QStringLiteral("500"));
    EXPECT_EQ(model.EntryMode(Mode(0640)), QStringLiteral("540"));
}

TEST(Permissions, TypingTheNumericValue)
{
    // Digits fill from the right: "75" is 075, nothing for the owner, 7 for the group and 5 for
    // others. "8a9" has no octal digit, so nothing is kept and every box is cleared. "7555" keeps
    // its first three digits.
    const struct
    {
        QString Typed, Kept;
        int Boxes;
    } cases[] = {{"75", "75", 0075}, {"", "", 0}, {"7", "7", 07}, {"8a9", "", 0}, {"7555", "755", 0755}, {"640", "640", 0640}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        TPermissionsModel model;
        // The two modes differ in the read bits of group and others, so the model starts with
        // greyed boxes that the typed value has to clear.
        model.SetEntries({Mode(0644), Mode(0600)});
        model.SetNumericText(c.Typed);
        EXPECT_EQ(model.NumericText(), c.Kept);
        EXPECT_FALSE(model.NumericGrey());
        EXPECT_FALSE(model.AnyGreyed());
        for (int bit = 0; bit < 9; ++bit)
            EXPECT_EQ(model.Box(TFilePermission(bit)), (c.Boxes & (0400 >> bit)) ? Qt::Checked : Qt::Unchecked)
                << "bit " << bit;
    }
    TPermissionsModel typed;
    typed.SetNumericText(QStringLiteral("75"));
    // A typed value is not padded to "075" as PermissionsModeText would do.
    EXPECT_EQ(typed.TypedMode(), QStringLiteral("75")) << "sent as typed";
    typed.SetNumericText(QString());
    EXPECT_EQ(typed.TypedMode(), QStringLiteral("0")) << "an empty field is 0, never an empty mode";
}

TEST(Permissions, ChangesOfEachSelection)
{
    auto folder = ListedEntry(QStringLiteral("docs"), 0755);
    auto a = ListedEntry(QStringLiteral("a.txt"), 0644);
    auto b = ListedEntry(QStringLiteral("b.txt"), 0600);
    TPermissionsModel typed;
    typed.SetNumericText(QStringLiteral("75"));

    TRemoteObjectsSelection selection;
    selection.Folder = folder.get();
    selection.FolderPath = QStringLiteral("/pub/");
    // Without entries the folder itself is the target, and its path is FolderPath with the name
    // appended, which is why FolderPath ends in a slash.
    EXPECT_EQ(PermissionChanges(selection, typed), (QList<TPermissionChange>{{"/pub/docs", "75"}}));
    // As soon as there are entries the folder is left out, although Folder is still set.
    selection.Entries = {a.get()};
    EXPECT_EQ(PermissionChanges(selection, typed), (QList<TPermissionChange>{{"/pub/a.txt", "75"}}));
    selection.Entries = {a.get(), b.get()};
    TPermissionsModel several;
    several.SetEntries({a->Permissions(), b->Permissions()});
    // With several entries each mode comes from the boxes and the entry's own bits. No box was
    // touched, so 644 and 600 come back unchanged.
    EXPECT_EQ(PermissionChanges(selection, several),
              (QList<TPermissionChange>{{"/pub/a.txt", "644"}, {"/pub/b.txt", "600"}}));
    // Storage is not set in this test, so applying has to give false.
    EXPECT_FALSE(ApplyPermissionChanges(selection, PermissionChanges(selection, several))) << "no storage";
}

TEST(Permissions, InfoOfEachSelection)
{
    auto folder = ListedEntry(QStringLiteral("docs"), 0755, QStringLiteral("root"), QStringLiteral("wheel"));
    auto a = ListedEntry(QStringLiteral("a.txt"), 0644, QStringLiteral("anna"), QStringLiteral("staff"), 2048);
    // The owner differs from the first entry's in case only, the group in its text, so one is
    // shown and the other reported as different.
    auto b = ListedEntry(QStringLiteral("b.txt"), 0600, QStringLiteral("ANNA"), QStringLiteral("users"), 1024);
    TRemoteObjectsSelection selection;
    selection.Folder = folder.get();
    selection.FolderPath = QStringLiteral("/pub/");
    TRemoteObjectsInfo info = RemoteObjectsInfo(selection);
    EXPECT_EQ(info.Kind, TRemoteObjectsInfo::TheFolder);
    EXPECT_EQ(info.Name, QStringLiteral("docs"));
    // The entry has a size of 1024 here, but a folder shows none.
    EXPECT_TRUE(info.SizeText.isEmpty());
    EXPECT_EQ(info.Owner, QStringLiteral("root"));

    selection.Entries = {a.get(), b.get()};
    info = RemoteObjectsInfo(selection);
    EXPECT_EQ(info.Kind, TRemoteObjectsInfo::SeveralEntries);
    EXPECT_EQ(info.Name, QStringLiteral("Multiple objects"));
    EXPECT_EQ(info.Owner, QStringLiteral("anna")) << "owners compared without regard to case";
    EXPECT_EQ(info.Group, QStringLiteral("Different groups"));
    // The sizes are added up: 2048 + 1024 = 3072.
    EXPECT_EQ(info.SizeText, RemoteObjectsSizeText(3072));
    EXPECT_TRUE(info.SizeText.endsWith(QStringLiteral("KB (3072 bytes)"))) << info.SizeText.toStdString();
    EXPECT_EQ(RemoteObjectsCaption(info.Name), QStringLiteral("Multiple objects Properties"));
}

TEST(Permissions, PropertiesDialogOverThreeFiles)
{
    // The vector owns the entries and is declared before the selection and the dialogs that use
    // them.
    std::vector<std::unique_ptr<TFTPFileListItem>> files;
    // The name looks like rich text on purpose; the single-entry dialog at the end has to show it
    // literally.
    files.push_back(ListedEntry(QStringLiteral("<b>a</b>.txt"), 0644));
    files.push_back(ListedEntry(QStringLiteral("b.txt"), 0600));
    files.push_back(ListedEntry(QStringLiteral("c.txt"), 0640));
    TRemoteObjectsSelection selection;
    selection.FolderPath = QStringLiteral("/home/anna/a/rather/long/path/that/does/not/fit/into/the/label/at/all/");
    for (const auto &file : files)
        selection.Entries << file.get();
    TfrmRemObjProps dialog(nullptr, selection);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Multiple objects Properties"));
    // Read for the group is set in 0644 and 0640 but not in 0600, so the box is greyed, and the
    // numeric field is drawn in grey as a sign of it.
    EXPECT_EQ(dialog.pnlPermissions->Box(fpR2)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(dialog.pnlPermissions->Box(fpR3)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(dialog.pnlPermissions->Box(fpW1)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.pnlPermissions->Box(fpX1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.edNumeric->text(), QStringLiteral("644"));
    EXPECT_EQ(dialog.edNumeric->palette().color(QPalette::Text), QColor(Qt::gray));
    dialog.show();
    // U+2026 is the ellipsis that stands for the part of the path cut out. It is looked for after
    // show(), when the label has its size.
    EXPECT_TRUE(dialog.lblLocation->text().contains(QChar(0x2026))) << dialog.lblLocation->text().toStdString();

    // Typing ticks exactly the digits' boxes, in the normal colour.
    dialog.edNumeric->clear();
    dialog.edNumeric->setFocus();
    Type(dialog.edNumeric, QStringLiteral("758"));
    // 8 is not an octal digit and is dropped, which leaves "75".
    EXPECT_EQ(dialog.edNumeric->text(), QStringLiteral("75"));
    // 075 in box order: nothing for the owner, rwx for the group, r-x for others.
    const bool ticked[9] = {false, false, false, true, true, true, true, false, true};
    for (int bit = 0; bit < 9; ++bit)
        EXPECT_EQ(dialog.pnlPermissions->Box(TFilePermission(bit))->isChecked(), ticked[bit]) << "bit " << bit;
    EXPECT_NE(dialog.edNumeric->palette().color(QPalette::Text), QColor(Qt::gray));

    // A single entry shows its name as plain text.
    selection.Entries = {files.front().get()};
    TfrmRemObjProps one(nullptr, selection);
    // As rich text the tags would vanish and the name would read a.txt.
    EXPECT_EQ(one.lblName->text(), QStringLiteral("<b>a</b>.txt"));
    EXPECT_EQ(one.lblName->textFormat(), Qt::PlainText);
    EXPECT_EQ(one.windowTitle(), QStringLiteral("<b>a</b>.txt Properties"));
}

TEST(Permissions, MaskDialogShowsTheSum)
{
    TfrmSetAttrByMask dialog;
    dialog.show();
    dialog.pnlPermissions->Box(fpR3)->click();
    EXPECT_EQ(dialog.edNumAttr->text(), QStringLiteral("4"));
    dialog.pnlPermissions->Box(fpR1)->click();
    dialog.pnlPermissions->Box(fpX2)->click();
    // The value follows the boxes: 4 from before, 400 for owner read and 10 for group execute make
    // 414.
    EXPECT_EQ(dialog.edNumAttr->text(), QStringLiteral("414"));
    // Typing leaves the boxes, and a box clicked while the value has the focus leaves the value.
    dialog.edNumAttr->setFocus();
    dialog.edNumAttr->setText(QStringLiteral("7777"));
    // The field keeps three digits, also when the text is set by code.
    EXPECT_EQ(dialog.edNumAttr->text(), QStringLiteral("777"));
    EXPECT_FALSE(dialog.pnlPermissions->Box(fpW1)->isChecked());
    // Without an active window, as can happen offscreen, the field does not get the focus, and
    // then this rule cannot be tried.
    if (dialog.edNumAttr->hasFocus()) {
        dialog.pnlPermissions->Box(fpW1)->setChecked(true);
        // setChecked emits no clicked signal, so it is emitted by hand, while the focus stays in
        // the value field.
        emit dialog.pnlPermissions->Box(fpW1)->clicked(true);
        EXPECT_EQ(dialog.edNumAttr->text(), QStringLiteral("777"));
    }
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set file attributes with mask"));
}
