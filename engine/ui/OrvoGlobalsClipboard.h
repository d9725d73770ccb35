#pragma once
// The files of the clipboard (a copied file list from a file manager).
#include <QStringList>

/// True when the clipboard holds a list of local files.
bool ClipboardHasFiles();
/// The local file names of that list; empty when the clipboard holds none.
QStringList GetClipboardFiles();
