#pragma once
// A list of pictures of one size, picked by index: the main window's toolbar images, which the
// dialogs take some of their pictures from (IMainImages).
#include <QIcon>
#include <QList>
#include <QSize>

struct TImageList
{
    QSize IconSize;
    QList<QIcon> Icons;
    /// Bits per pixel of the pictures: 16, 24 or 32 (32 keeps the alpha channel; the others keep
    /// a mask for what is transparent).
    int ColorDepth = 32;
};
