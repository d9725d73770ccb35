// The back and forward history of a pane.
#include "engine/panes/Navigator.h"

#include <gtest/gtest.h>

namespace {

// Runs the back and forward history through a table of cases and compares the whole outcome of
// each. Every row gets a fresh TVisited, which enters the row's locations first and then sets the
// recording handler; the row's action follows, and the location, both lists and the targets asked
// about are compared. Back and Forward copy the navigator's lists by index, the nearest step
// first, so that a list can be compared in one go. A second test steps with no handler set and
// reads the starting values.
QStringList Back(const TNavigator &ANavigator)
{
    QStringList result;
    for (int i = 0; i < ANavigator.BackCount(); ++i)
        result << ANavigator.GetBackItems(i);
    return result;
}

QStringList Forward(const TNavigator &ANavigator)
{
    QStringList result;
    for (int i = 0; i < ANavigator.ForwardCount(); ++i)
        result << ANavigator.GetForwardItems(i);
    return result;
}

// A navigator that visited the given locations in order, with a handler that allows every
// step unless told otherwise.
struct TVisited
{
    explicit TVisited(const QStringList &ALocations)
    {
        for (const QString &location : ALocations)
            Navigator.SetLocation(location);
        // The handler notes the target before it answers, so refused steps show up in Asked too.
        // It holds this, so a TVisited has to stay where it was built.
        Navigator.OnNavigating = [this](TNavigator *, const QString &ATarget, bool &Allow) {
            Asked << ATarget;
            Allow = AllowSteps;
        };
    }
    TNavigator Navigator;
    QStringList Asked;
    bool AllowSteps = true;
};

struct TCase
{
    const char *Name;
    QStringList Visited;
    // Gets the whole TVisited rather than its navigator, so that a row can also turn AllowSteps
    // off.
    std::function<void(TVisited &)> Act;
    QString Location;
    QStringList Back;
    QStringList Forward;
    QStringList Asked;
};

TEST(Navigator, Table)
{
    const QString A = QStringLiteral("/a/"), B = QStringLiteral("/b/"), C = QStringLiteral("/c/"), D = QStringLiteral("/d/");
    // Holds twelve locations, "/0/" to "/11/": the last is the current one, which leaves eleven
    // earlier ones for a limit of ten.
    QStringList eleven;
    for (int i = 0; i < 12; ++i)
        eleven << QStringLiteral("/%1/").arg(i);
    // The nearest comes first, "/10/" down to "/1/"; "/0/" is the one that drops out.
    const QStringList elevenBack = [&] {
        QStringList result;
        for (int i = 10; i >= 1; --i)
            result << eleven.at(i);
        return result;
    }();
    const std::vector<TCase> cases = {
        {"fresh navigator", {}, [](TVisited &) {}, QString(), {}, {}, {}},
        {"first location records nothing", {A}, [](TVisited &) {}, A, {}, {}, {}},
        {"eleven earlier locations keep ten", eleven, [](TVisited &) {}, eleven.last(), elevenBack, {}, {}},
        {"back two steps", {A, B, C}, [&](TVisited &v) { v.Navigator.GoBack(2); }, A, {}, {B, C}, {A}},
        {"back one then forward one", {A, B, C},
         [&](TVisited &v) {
             v.Navigator.GoBack(1);
             v.Navigator.GoForward(1);
         },
         C, {B, A}, {}, {B, C}},
        {"same location twice is recorded once", {A, B, B}, [](TVisited &) {}, B, {A}, {}, {}},
        {"names differing in case are two locations", {A, QStringLiteral("/A/")}, [](TVisited &) {}, QStringLiteral("/A/"), {A}, {}, {}},
        {"new location clears forward", {A, B, C},
         [&](TVisited &v) {
             // Leaves A behind and C ahead of B. D then puts B on the back list and drops C; only
             // B was asked about, as SetLocation does not consult the handler.
             v.Navigator.GoBack(1);
             v.Navigator.SetLocation(D);
         },
         D, {B, A}, {}, {B}},
        {"refused step changes nothing", {A, B, C},
         [&](TVisited &v) {
             // The handler is asked all the same, so B is in Asked although the navigator stays at
             // C.
             v.AllowSteps = false;
             v.Navigator.GoBack(1);
         },
         C, {B, A}, {}, {B}},
        {"step longer than the list is not taken", {A, B}, [&](TVisited &v) { v.Navigator.GoBack(2); }, B, {A}, {}, {}},
        {"step of no entries is not taken", {A, B}, [&](TVisited &v) { v.Navigator.GoBack(0); }, B, {A}, {}, {}},
        {"locked: location and steps change nothing", {A, B, C},
         [&](TVisited &v) {
             v.Navigator.Lock();
             v.Navigator.SetLocation(D);
             v.Navigator.GoBack(1);
             v.Navigator.GoForward(1);
         },
         C, {B, A}, {}, {}},
        {"unlock balances lock", {A, B},
         [&](TVisited &v) {
             // Locks are counted: after one of two unlocks C is still ignored. The third unlock is
             // one too many and must not keep D from being recorded.
             v.Navigator.Lock();
             v.Navigator.Lock();
             v.Navigator.Unlock();
             v.Navigator.SetLocation(C);
             v.Navigator.Unlock();
             v.Navigator.Unlock();
             v.Navigator.SetLocation(D);
         },
         D, {B, A}, {}, {}},
        {"reset works while locked", {A, B, C},
         [&](TVisited &v) {
             v.Navigator.GoBack(1);
             v.Navigator.Lock();
             v.Navigator.Reset(D);
         },
         D, {}, {}, {B}},
        {"smaller max count trims both lists", {A, B, C, D},
         [&](TVisited &v) {
             // At C the back list is B, A and the forward list D. A limit of one drops A, the
             // farthest entry.
             v.Navigator.GoBack(1);
             v.Navigator.SetMaxCount(1);
         },
         C, {B}, {D}, {C}},
        {"negative max count is ignored", {A, B, C},
         [&](TVisited &v) {
             v.Navigator.SetMaxCount(-1);
             v.Navigator.SetLocation(D);
         },
         D, {C, B, A}, {}, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TVisited visited(c.Visited);
        c.Act(visited);
        EXPECT_EQ(visited.Navigator.Location(), c.Location);
        EXPECT_EQ(Back(visited.Navigator), c.Back);
        EXPECT_EQ(Forward(visited.Navigator), c.Forward);
        EXPECT_EQ(visited.Asked, c.Asked);
    }
}

TEST(Navigator, StepsWithoutHandler)
{
    // The location given here counts as visited, so "/b/" puts "/a/" on the back list.
    TNavigator navigator(QStringLiteral("/a/"));
    navigator.SetLocation(QStringLiteral("/b/"));
    navigator.GoBack(1);
    EXPECT_EQ(navigator.Location(), QStringLiteral("/a/"));
    EXPECT_EQ(navigator.BackCount(), 0);
    EXPECT_EQ(navigator.ForwardCount(), 1);
    EXPECT_EQ(navigator.MaxCount(), 10);
    EXPECT_EQ(navigator.BackObj, nullptr);
    EXPECT_EQ(navigator.ForwardObj, nullptr);
}

} // namespace
