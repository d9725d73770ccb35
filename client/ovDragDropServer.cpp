// The drops that stay on the servers: moves inside the active tab's server and copies from
// another tab's server (ovDragDrop.h).
#include "client/ovDragDrop.h"

#include "client/ovMainForm.h"

bool TDragDrop::MoveOnServer(const TDragSource &, TDragView, const QPoint &)
{
    return false;
}

void TDragDrop::CopyBetweenTabs(const TDragSource &)
{
}
