/*
 * Creates the checkable view and sort actions and applies a triggered one to a file list. The
 * constructor makes one action group for each kind and stores each action's number as its tag. The
 * list is not fixed then: TargetList chooses it by focus at the moment of the trigger. Tick works
 * the other way and sets the marks from a list's present state.
 */
#include "client/panes/ovFileListCommands.h"

#include "client/panes/ovSortListView.h"
#include "engine/globals/ovServices.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QWidget>

#include <iterator>

namespace {

struct TCommand
{
    const char *Name;
    const char *Caption;
};

// The place in the array becomes the tag and is passed to SetViewStyle, or to SortBy for the array
// below, so reordering the entries changes what the commands do.
constexpr TCommand ViewCommands[] = {
    {"aViewTiles", "Tiles"}, {"aViewIcons", "Icons"}, {"aViewList", "List"}, {"aViewDetails", "Details"}};
constexpr TCommand SortCommands[] = {{"aSortByName", "Name"}, {"aSortBySize", "Size"}, {"aSortByDate", "Date"},
                                     {"aSortByType", "Type"}, {"aSortByAttr", "Attributes"}};

} // namespace

TFileListCommands::TFileListCommands(QWidget *AForm, TSortListView *ALocal) : QObject(AForm), FForm(AForm), FLocal(ALocal)
{
    const auto add = [this](const TCommand &ACommand, int ATag, QActionGroup *AGroup) {
        // The form owns the action, while this object owns the groups and is the context of the
        // connections; once it is gone, a trigger no longer reaches the lambdas.
        auto *action = new QAction(MainText(QLatin1String(ACommand.Name), QLatin1String(ACommand.Caption)), FForm);
        action->setObjectName(QLatin1String(ACommand.Name));
        action->setProperty("Tag", ATag);
        action->setCheckable(true);
        action->setActionGroup(AGroup);
        return action;
    };
    // A QActionGroup is exclusive by default, so a click on one style takes the tick off the
    // others.
    auto *styles = new QActionGroup(this);
    for (int tag = 0; tag < int(std::size(ViewCommands)); ++tag) {
        QAction *action = add(ViewCommands[tag], tag, styles);
        connect(action, &QAction::triggered, this, [this, tag] {
            TSortListView *list = TargetList();
            list->SetViewStyle(tag);
            list->MakeSort();
        });
        FViewActions << action;
    }
    auto *columns = new QActionGroup(this);
    for (int tag = 0; tag < int(std::size(SortCommands)); ++tag) {
        QAction *action = add(SortCommands[tag], tag, columns);
        connect(action, &QAction::triggered, this, [this, tag] { TargetList()->SortBy(tag); });
        FSortActions << action;
    }
}

TSortListView *TFileListCommands::TargetList() const
{
    // The cast gives null both when nothing has the focus and when another kind of widget has it.
    // A list outside FForm is passed over too, and the local list is used.
    auto *focused = dynamic_cast<TSortListView *>(QApplication::focusWidget());
    return focused && FForm->isAncestorOf(focused) ? focused : FLocal;
}

void TFileListCommands::Tick(const TSortListView *AList)
{
    const TSortListView *list = AList ? AList : TargetList();
    for (QAction *action : FViewActions)
        action->setChecked(action->property("Tag").toInt() == list->ViewStyle());
    for (QAction *action : FSortActions)
        action->setChecked(action->property("Tag").toInt() == list->SortColumn);
}
