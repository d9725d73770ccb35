#pragma once
// The pictures of the transfer commands, drawn at whatever size is asked: the style's arrows come
// in fewer sizes than the bars show, and the four commands of the centre panel stand side by side
// in one size. A folder transfer is the style's folder with the file transfer's arrow across its
// lower right corner.
#include <QIcon>
#include <QStyle>

/// AArrow (QStyle::SP_ArrowDown for a download, SP_ArrowUp for an upload), over a folder for
/// AFolder.
QIcon TransferIcon(QStyle::StandardPixmap AArrow, bool AFolder);
