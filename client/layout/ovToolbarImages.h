#pragma once
// The toolbar image lists of the main window in three sizes. Each keeps the indexes the panes,
// views and dialogs ask for (the transfer states, the site and folder pictures, the status-bar
// pictures, the Preferences pages); the pictures come from the desktop icon theme, a few are
// drawn by us.
#include "client/mainform/ovMainFormImages.h"

/// The number of pictures every list holds.
constexpr int ToolbarImageCount = 120;

/// The bits per pixel of the lists for a screen of AScreenDepth bits per pixel: 16 and 32 as
/// they are, any other depth 24.
int ToolbarColorDepth(int AScreenDepth);

/// Fills the three lists (logical sizes 16, 24 and 32; the pixels follow the screen's density).
/// A list of fewer than 24 bits per pixel gets its pictures' colours reduced and a one-bit mask;
/// at 24 and 32 bits they keep their colours and soft edges.
void LoadToolbarImages(TImageList &ASmall, TImageList &AMedium, TImageList &ALarge);

/// The list for an icon size: 0 small, 2 large, any other value medium.
TImageList *GetImageList(int AIconSize, TImageList *ASmall, TImageList *AMedium, TImageList *ALarge);
