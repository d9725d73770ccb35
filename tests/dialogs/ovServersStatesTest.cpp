// The site manager's OK button, Save and Cancel, and closing, by mode and selection.
#include "dialogs/sites/ovServersStates.h"

#include <gtest/gtest.h>

namespace {

constexpr auto smConnect = TSiteManagerMode::smConnect;
constexpr auto smEdit = TSiteManagerMode::smEdit;
constexpr auto smSelect = TSiteManagerMode::smSelect;

// The arguments follow the member order of TSiteManagerSelection. The two change flags default to
// false, so sel(1, true, false) is one unedited site.
TSiteManagerSelection sel(int count, bool entry, bool folder, bool itemChanged = false, bool infoChanged = false)
{
    return {count, entry, folder, itemChanged, infoChanged};
}

// A folder turns the caption into Save in either mode shown, while for sites and roots the mode
// decides it. smEdit hides OK, yet its enabled state is still computed, as the first row shows.
// Save needs exactly one selected node and a change: with two nodes or none it stays off even when
// the lists have changed.
TEST(SiteManagerStates, OkButtonAndSaveByModeAndSelection)
{
    const struct {
        TSiteManagerMode mode;
        TSiteManagerSelection selection;
        bool okVisible, okEnabled;
        const char *caption;
        bool save;
    } cases[] = {
        {smEdit, sel(1, true, false), false, true, "OK", false},
        {smConnect, sel(1, true, false), true, true, "Connect", false},
        {smSelect, sel(1, true, false), true, true, "Select", false},
        {smConnect, sel(1, false, false), true, false, "Connect", false},       // a root
        {smSelect, sel(2, false, false, false, true), true, false, "Select", false}, // two nodes
        {smConnect, sel(1, true, true), true, false, "Save", false},            // a folder, unedited
        {smConnect, sel(1, true, true, true), true, true, "Save", true},        // a folder, edited
        {smEdit, sel(1, true, true, false, true), false, false, "Save", true},  // lists changed
        {smEdit, sel(1, false, false, false, true), false, false, "OK", true},
        {smEdit, sel(0, false, false, true, true), false, false, "OK", false},
    };
    for (const auto &c : cases) {
        const TSiteManagerActions a = SiteManagerActions(c.mode, c.selection);
        // The mode is a scoped enum and has no stream output of its own, hence the cast. The
        // message names the failing row, as the table has no titles.
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << ", " << c.selection.Count
                                        << " nodes, entry " << c.selection.Entry << ", folder " << c.selection.Folder);
        EXPECT_EQ(a.OkVisible, c.okVisible);
        EXPECT_EQ(a.OkEnabled, c.okEnabled);
        EXPECT_EQ(a.OkCaption, QLatin1String(c.caption));
        EXPECT_EQ(a.Save, c.save);
    }
}

// The question is asked only for a single site with a change of either kind. A changed folder is
// saved and the dialog stays open, while a root or several nodes close at once even with both
// flags set.
TEST(SiteManagerStates, ClosingWithUnsavedEdits)
{
    const struct {
        TSiteManagerSelection selection;
        TSiteManagerClose close;
    } cases[] = {
        {sel(1, true, false), TSiteManagerClose::Close},
        {sel(1, true, false, true), TSiteManagerClose::Ask},
        {sel(1, true, false, false, true), TSiteManagerClose::Ask},
        {sel(1, true, true, true), TSiteManagerClose::SaveAndStay},
        {sel(1, true, true, false, true), TSiteManagerClose::SaveAndStay},
        {sel(1, false, false, true, true), TSiteManagerClose::Close}, // a root
        {sel(2, false, false, true, true), TSiteManagerClose::Close},
    };
    // The flags go into the message because the rows carry no names.
    for (const auto &c : cases)
        EXPECT_EQ(SiteManagerClose(c.selection), c.close)
            << "entry " << c.selection.Entry << ", folder " << c.selection.Folder << ", item "
            << c.selection.ItemChanged << ", info " << c.selection.InfoChanged;
}

} // namespace
