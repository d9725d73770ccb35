#pragma once
// The find dialog: the search text, match case, whole word and the direction.
#include "dialogs/ovDialogs.h"

/// Shows the dialog filled with AOptions; True with the new options on "Find".
bool ShowFindTextDialog(TFindOptions &AOptions);
