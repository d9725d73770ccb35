#pragma once
// A picture of the style, read from its files when it is first drawn or measured. The style reads
// each of its pictures anew at every request, and a window made hidden (for a script or the Task
// Planner) draws none of them.
#include <QIcon>
#include <QStyle>

/// The application's style's picture.
QIcon StyleIcon(QStyle::StandardPixmap AName);
/// AStyle's picture for a layout in ADirection; the application's style's once AStyle is gone.
/// Until it is read it measures the size asked, so that laying out a hidden window reads none.
QIcon StyleIcon(QStyle::StandardPixmap AName, QStyle *AStyle, Qt::LayoutDirection ADirection);
