#pragma once
// A picture of the style, read from its files when it is first drawn or measured. The style reads
// each of its pictures anew at every request, and a window made hidden (for a script or the Task
// Planner) draws none of them.
#include <QIcon>
#include <QStyle>

QIcon StyleIcon(QStyle::StandardPixmap AName);
