#pragma once
// The log texts of the storages and worker threads (ids "strSC_..."), read through the message
// set in use (ovMessageTexts.h), and the formatting their users share.
#include "engine/translations/ovTranslationRows.h"

#include <QString>

#include <initializer_list>

/// The English texts of the "strSC_" ids that have one.
TTranslationRows OrvoGlobalsTextRows();

/// Fills the "%s" places of a text in order.
QString FormatText(QString APattern, std::initializer_list<QString> AArgs);
