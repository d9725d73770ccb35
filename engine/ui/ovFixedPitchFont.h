#pragma once
// The font of text whose characters must line up: fingerprints, the log, the editor.
#include <QFont>

/// The desktop's fixed font where its characters really line up, else the first common
/// fixed-pitch family the machine has; the desktop's fixed font when none has.
QFont FixedPitchFont();
