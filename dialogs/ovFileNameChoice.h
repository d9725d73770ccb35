#pragma once
// The save dialogs of the small dialogs: asked through the dialog seam, with the default
// extension a typed name without one gets.
#include <QString>

/// A file to save, preset with APreset; a chosen name without an extension gets ADefaultExt, and
/// when that final name exists the user is asked before it is replaced. Empty when the user
/// cancelled or declined. AAsked (when given) tells whether the user was asked about replacing
/// the final name (by the save dialog or here).
QString AskSaveFileName(const QString &ACaption, const QString &APreset, const QString &AFilter,
                        const QString &ADefaultExt, bool *AAsked = nullptr);
