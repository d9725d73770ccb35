#pragma once
// The find and replace dialogs: the search text, match case, whole word and the direction, and
// for replacing the new text.
#include "dialogs/common/ovDialogs.h"

#include <QTextDocument>

/// Shows the dialog filled with AOptions; True with the new options on "Find".
bool ShowFindTextDialog(TFindOptions &AOptions);

/// Shows the replace dialog filled with AOptions; True with the new options on "Replace" or
/// "Replace All" (ReplaceAll tells which).
bool ShowReplaceTextDialog(TReplaceOptions &AOptions);

/// The options as flags of a search in a text document.
QTextDocument::FindFlags TextFindFlags(const TFindOptions &AOptions);
