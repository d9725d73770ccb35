// The window layout in "Forms\Main": values read and written, the view toggles and the default
// layout of the remote lists, with stand-in views where the panes will register theirs.
#include "client/layout/ovWindowLayout.h"
#include "engine/options/ovOptions.h"
#include "engine/window/ovLayoutViews.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/RegIniFile.h"
#include "tests/client/MainFormTesting.h"

#include <QAction>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// The same section name serves the ini files and, in the restart test, the registry, so both must
// find the values under it.
const QString Section = QStringLiteral("Forms\\Main");

struct TStandInColumns : ILayoutColumnView
{
    struct TColumn
    {
        bool Visible = true;
        int Width = 80;
        int Position = 0;
    };
    QList<TColumn> Columns = QList<TColumn>(4);
    // Gives the columns positions 0, 1, 2 and 3; the member default alone would put all four at 0.
    TStandInColumns()
    {
        for (int i = 0; i < Columns.size(); ++i)
            Columns[i].Position = i;
    }
    int ColumnCount() const override { return int(Columns.size()); }
    bool ColumnVisible(int i) const override { return Columns[i].Visible; }
    void SetColumnVisible(int i, bool v) override { Columns[i].Visible = v; }
    int ColumnWidth(int i) const override { return Columns[i].Width; }
    void SetColumnWidth(int i, int w) override { Columns[i].Width = w; }
    int ColumnPosition(int i) const override { return Columns[i].Position; }
    void SetColumnPosition(int i, int p) override { Columns[i].Position = p; }
};

struct TStandInList : ILayoutFileList
{
    // Starts in a style other than vsReport, so a test that finds vsReport after a load knows that
    // the load set it.
    int Style = vsIcon;
    QList<int> Widths = {150, 75, 80};
    int Order = 1;
    int Column = 0;
    // Counts the calls of Sort, which is how the tests see that a list was told to sort again.
    int Sorts = 0;
    int ViewStyle() const override { return Style; }
    void SetViewStyle(int s) override { Style = s; }
    int ColumnCount() const override { return int(Widths.size()); }
    int ColumnWidth(int i) const override { return Widths[i]; }
    void SetColumnWidth(int i, int w) override { Widths[i] = w; }
    int SortOrder() const override { return Order; }
    void SetSortOrder(int o) override { Order = o; }
    int SortColumn() const override { return Column; }
    void SetSortColumn(int c) override { Column = c; }
    void Sort() override { ++Sorts; }
};

// The views of one window.
struct TStandIns
{
    TStandInColumns Transfers, Queue;
    TStandInList Local, RemoteTemplate, RemoteTab;
    // Read whenever the layout asks for the current remote list, so a test can switch between
    // template and tab after Register.
    bool TabActive = false;

    // Hands out pointers to the members and a lambda holding this, so the object must stay where
    // it is for as long as the layout uses its views.
    void Register(TWindowLayout &ALayout)
    {
        ALayout.SetTransferView(&Transfers);
        ALayout.SetQueueView(&Queue);
        ALayout.SetLocalList(&Local);
        ALayout.SetRemoteLists(&RemoteTemplate, [this]() -> ILayoutFileList * {
            return TabActive ? &RemoteTab : &RemoteTemplate;
        });
    }
};

// Every value of the section, as stored.
QMap<QString, QString> Values(const TCustomIniFile &AIni)
{
    // The map sorts by name, so two sections compare equal whatever order their values were
    // written in.
    QMap<QString, QString> result;
    for (const QString &name : AIni.ReadSection(Section))
        result.insert(name, AIni.ReadString(Section, name, QString()));
    return result;
}

} // namespace

class WindowLayoutTest : public MainFormTest
{
protected:
    TfrmFTPTrakonMain &ShownWindow()
    {
        // A fixed size before showing gives the splitters room for the area sizes that the tests
        // store and compare.
        TfrmFTPTrakonMain &window = MakeWindow();
        window.resize(1000, 700);
        ShowWindow();
        Views.Register(window.Layout());
        return window;
    }
    QString IniPath(const char *AName) const { return Folder.filePath(QLatin1String(AName)); }

    TStandIns Views;
};

TEST_F(WindowLayoutTest, EveryValueRoundTrips)
{
    TfrmFTPTrakonMain &window = ShownWindow();
    TIniFile stored(IniPath("stored.ini"));
    const QList<std::pair<const char *, const char *>> values = {
        {"aViewStatusBar", "1"}, {"aViewToolbar", "0"}, {"aViewFavorites", "1"}, {"aViewFTPLog", "0"},
        {"pgctrlLog", "120"}, {"aViewTransfers", "1"}, {"pcTransfers", "150"}, {"aViewLocalSystem", "1"},
        {"PageControlLocal", "300"}, {"DirTree2", "100"}, {"InttvFTPDirs", "90"},
        {"T_V_0", "1"}, {"T_W_0", "200"}, {"T_P_0", "1"}, {"T_V_1", "0"}, {"T_W_1", "55"}, {"T_P_1", "0"},
        {"T_V_2", "1"}, {"T_W_2", "60"}, {"T_P_2", "3"}, {"T_V_3", "1"}, {"T_W_3", "70"}, {"T_P_3", "2"},
        {"Q_V_0", "0"}, {"Q_W_0", "10"}, {"Q_P_0", "0"}, {"Q_V_1", "1"}, {"Q_W_1", "11"}, {"Q_P_1", "1"},
        {"Q_V_2", "1"}, {"Q_W_2", "12"}, {"Q_P_2", "2"}, {"Q_V_3", "1"}, {"Q_W_3", "13"}, {"Q_P_3", "3"},
        {"LocalViewStyle", "2"}, {"L_W_0", "151"}, {"L_W_1", "76"}, {"L_W_2", "81"}, {"LocalOrder", "2"},
        {"LocalSorted", "1"}, {"RemoteViewStyle", "1"}, {"R_W_0", "152"}, {"R_W_1", "77"}, {"R_W_2", "82"},
        {"RemoteOrder", "3"}, {"RemoteSorted", "2"},
    };
    for (const auto &[name, value] : values)
        stored.WriteString(Section, QLatin1String(name), QLatin1String(value));

    window.Layout().Load(stored);
    // aViewFTPLog is 0, so the log area is hidden, yet its size of 120 under pgctrlLog must still
    // come back in the comparison below.
    EXPECT_TRUE(window.findChild<QWidget *>(QStringLiteral("pnlLog"))->isHidden());
    EXPECT_EQ(Views.Local.Sorts, 1) << "the sort arrows are drawn";
    TIniFile saved(IniPath("saved.ini"));
    window.Layout().Save(saved);
    // Whole sections are compared as text, so a missing value, an additional one or another
    // spelling of a flag fails the test. Saving to a second file keeps the stored values from
    // standing in for saved ones.
    EXPECT_EQ(Values(saved), Values(stored));
}

TEST_F(WindowLayoutTest, SortOrderZeroIsReadAsOne)
{
    TfrmFTPTrakonMain &window = ShownWindow();
    TIniFile stored(IniPath("stored.ini"));
    stored.WriteInteger(Section, QStringLiteral("LocalOrder"), 0);
    stored.WriteInteger(Section, QStringLiteral("RemoteOrder"), 0);
    Views.Local.Order = Views.RemoteTemplate.Order = 2;
    window.Layout().Load(stored);
    EXPECT_EQ(Views.Local.Order, 1);
    EXPECT_EQ(Views.RemoteTemplate.Order, 1);
}

TEST_F(WindowLayoutTest, WithoutTheSectionTheFormLayoutStaysWithDetailsView)
{
    TfrmFTPTrakonMain &window = ShownWindow();
    auto *areas = window.findChild<QSplitter *>(QStringLiteral("splAreas"));
    auto *logs = window.findChild<QWidget *>(QStringLiteral("pnlLog"));
    const int logHeight = TWindowLayout::AreaSize(areas, logs);
    // A copy, not a reference, so it keeps the widths from before the load.
    const TStandInColumns columns = Views.Transfers;
    Views.Local.Widths = {1, 2, 3};

    // Nothing is ever written to this file, so the section does not exist when Load reads it.
    const TIniFile empty(IniPath("empty.ini"));
    window.Layout().Load(empty);
    EXPECT_EQ(TWindowLayout::AreaSize(areas, logs), logHeight);
    EXPECT_FALSE(logs->isHidden());
    EXPECT_TRUE(window.Layout().ViewAction(QStringLiteral("aViewStatusBar"))->isChecked());
    EXPECT_FALSE(window.Layout().ViewAction(QStringLiteral("aViewFavorites"))->isChecked());
    EXPECT_EQ(Views.Transfers.Columns[2].Width, columns.Columns[2].Width);
    EXPECT_EQ(Views.Local.Widths, (QList<int>{1, 2, 3}));
    // The style is the exception to keeping what is there: both lists go from vsIcon to vsReport
    // even without a stored value.
    EXPECT_EQ(Views.Local.Style, vsReport);
    EXPECT_EQ(Views.RemoteTemplate.Style, vsReport);
}

TEST_F(WindowLayoutTest, HiddenTransferColumnStaysHiddenAfterARestart)
{
    {
        TfrmFTPTrakonMain &window = ShownWindow();
        // Hidden, 77 wide, at position 3: each differs from the defaults of visible, 80 and 2, so
        // none of them can come back by chance.
        Views.Transfers.Columns[2] = {false, 77, 3};
        window.Layout().SaveWindowLayout();
        // Destroys the first window before the second is made, as a restart would. The reference
        // above dangles from here on, and the end of the block takes it out of reach.
        Window.reset();
    }
    TStandIns fresh;
    TfrmFTPTrakonMain &window = MakeWindow();
    // The views must be registered before the load, which writes the stored values into them.
    fresh.Register(window.Layout());
    window.Layout().LoadWindowLayout();
    EXPECT_FALSE(fresh.Transfers.Columns[2].Visible);
    EXPECT_EQ(fresh.Transfers.Columns[2].Width, 77);
    EXPECT_EQ(fresh.Transfers.Columns[2].Position, 3);
    EXPECT_TRUE(fresh.Transfers.Columns[1].Visible);
    // Reads the registry directly, without the layout, to check where and in what form the flag is
    // kept: as the text 0. The key is passed without its first character.
    const TRegIniFile registry(OptionsRegistryKey.mid(1));
    EXPECT_EQ(registry.ReadString(Section, QStringLiteral("T_V_2"), QString()), QStringLiteral("0"));
}

TEST_F(WindowLayoutTest, ViewTogglesKeepTheAreaSizes)
{
    TfrmFTPTrakonMain &window = ShownWindow();
    auto *areas = window.findChild<QSplitter *>(QStringLiteral("splAreas"));
    auto *transfers = window.TransferPages();
    TWindowLayout::SetAreaSize(areas, transfers, 140, areas->widget(0));
    QAction *toggle = window.Layout().ViewAction(QStringLiteral("aViewTransfers"));
    toggle->trigger();
    EXPECT_TRUE(transfers->isHidden());
    // The area's size must be reported as 140 even while it is hidden; showing it again then
    // restores the same size.
    EXPECT_EQ(TWindowLayout::AreaSize(areas, transfers), 140);
    toggle->trigger();
    EXPECT_FALSE(transfers->isHidden());
    EXPECT_EQ(TWindowLayout::AreaSize(areas, transfers), 140);

    // A trigger flips the current state, so these checks rely on the local pane and the status bar
    // being shown at the start.
    window.Layout().ViewAction(QStringLiteral("aViewLocalSystem"))->trigger();
    EXPECT_TRUE(window.findChild<QSplitter *>(QStringLiteral("splPanes"))->widget(0)->isHidden());
    window.Layout().ViewAction(QStringLiteral("aViewStatusBar"))->trigger();
    EXPECT_TRUE(window.statusBar()->isHidden());
}

TEST_F(WindowLayoutTest, WindowResizeSplitsThePanesAroundTheCentrePanel)
{
    TfrmFTPTrakonMain &window = ShownWindow();
    auto *panes = window.findChild<QSplitter *>(QStringLiteral("splPanes"));
    window.resize(900, 700);
    // Lets the pending resize and layout events run, so that the widths read below are those of
    // the new window size.
    QCoreApplication::processEvents();
    const int centre = window.findChild<QWidget *>(QStringLiteral("pnlCentre"))->width();
    // The left pane gets half of what the centre panel leaves, rounded down: with 890 for the
    // splitter and 101 for the centre, (890 - 101) / 2 gives 394.
    EXPECT_EQ(panes->sizes().value(0), (panes->width() - centre) / 2);
}

TEST_F(WindowLayoutTest, DefaultLayoutOfTheRemoteLists)
{
    ShownWindow();
    TWindowLayout &layout = Window->Layout();
    // From here on the current remote list is the tab and no longer the template, so copying
    // between the two can be observed.
    Views.TabActive = true;
    // Back to defaults, with the sort count at 0; the style, widths, order and column set next all
    // differ from the template's.
    Views.RemoteTab = {};
    Views.RemoteTab.Style = vsList;
    Views.RemoteTab.Widths = {10, 20, 30};
    Views.RemoteTab.Order = 2;
    Views.RemoteTab.Column = 1;

    // The answer has to be queued before the call that asks. Cancel must leave the template's
    // widths as they were.
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrCancel, QStringLiteral("save layout as default"));
    layout.SaveLayoutAsDefault();
    EXPECT_EQ(Views.RemoteTemplate.Widths, (QList<int>{150, 75, 80}));

    // With Yes, the tab's style, widths, order and sort column are all copied to the template.
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("save layout as default"));
    layout.SaveLayoutAsDefault();
    EXPECT_EQ(Views.RemoteTemplate.Style, vsList);
    EXPECT_EQ(Views.RemoteTemplate.Widths, (QList<int>{10, 20, 30}));
    EXPECT_EQ(Views.RemoteTemplate.Order, 2);
    EXPECT_EQ(Views.RemoteTemplate.Column, 1);

    // What is saved is the template, so a restart keeps it too.
    TIniFile saved(IniPath("saved.ini"));
    layout.Save(saved);
    EXPECT_EQ(saved.ReadString(Section, QStringLiteral("R_W_1"), QString()), QStringLiteral("20"));

    // The tab now differs from the template, so getting 10, 20, 30 back proves that the reset
    // copies in the other direction.
    Views.RemoteTab.Widths = {1, 1, 1};
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("reset layout to default"));
    layout.ResetLayoutToDefault();
    EXPECT_EQ(Views.RemoteTab.Widths, (QList<int>{10, 20, 30}));
    // The count was 0 since the tab was reset above, so saving the default did not sort the tab
    // and the reset did so once.
    EXPECT_EQ(Views.RemoteTab.Sorts, 1);
}
