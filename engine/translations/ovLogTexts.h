#pragma once
// The built-in texts of the main window's logs: the explanations of socket error numbers, the
// masked password line and the log commands' messages.
#include "engine/translations/ovTranslationRows.h"

#include <QString>

/// The rows of the log texts, for the translation table to gather.
TTranslationRows LogTextRows();

/// The translated text of one of the rows; AKey must be one of them.
QString LogText(const char *AKey);

/// The explanation of a socket error number ("WSE_%d"); empty when the rows have none for it or
/// its translation is empty.
QString WinsockErrorText(int ANumber);
