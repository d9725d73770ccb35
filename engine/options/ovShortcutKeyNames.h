#pragma once
// The key names that shortcut texts are formatted and parsed with ("Ctrl+", "Del", ...). They
// are translated, so shortcuts saved in one language read back only in the same one; read them
// through the message set in use (ovMessageTexts.h, ids "strSmkc...").
#include "engine/translations/ovTranslationRows.h"

/// The English key names.
TTranslationRows ShortcutKeyNameRows();
