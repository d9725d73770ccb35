#pragma once
// Shortening a local path for display: leading folders give way to ".../" one at a time, then
// the root, then the rest of the folder, until the text fits.
//   /home/ann/Web/index.html -> /.../ann/Web/index.html -> /.../Web/index.html
//   -> /.../index.html -> .../index.html -> index.html
#include <QString>

#include <functional>

/// The width of a text in the caller's unit (pixels on a canvas).
using TTextWidth = std::function<int(const QString &)>;

/// Path shortened as above until TextWidth of it is at most MaxWidth, or down to the bare name.
QString FitPathToWidth(const QString &Path, const TTextWidth &TextWidth, int MaxWidth);
