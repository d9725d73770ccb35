#pragma once
// The toolbar images of the main window, one list per size.
#include <QIcon>
#include <QList>
#include <QSize>

struct TImageList
{
    QSize IconSize;
    QList<QIcon> Icons;
};
