#pragma once
// The save dialogs of the small dialogs: asked through the dialog seam, with the default
// extension a typed name without one gets.
#include <QString>

/// A file to save, preset with APreset; a chosen name without an extension gets ADefaultExt.
/// Empty when the user cancelled. With AAsked, it tells whether the name is the one the save
/// dialog returned (so the dialog itself asked before replacing it), and the caller asks about
/// the other; without it, a final name that exists is asked about here, and No gives empty.
QString AskSaveFileName(const QString &ACaption, const QString &APreset, const QString &AFilter,
                        const QString &ADefaultExt, bool *AAsked = nullptr);
