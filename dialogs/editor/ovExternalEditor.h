#pragma once
// Opening a file in the desktop's own program for it, never running it: only a document, picture,
// sound, video or text goes to the desktop; any other file opens in the program set for plain
// text.
#include "engine/globals/ovDesktopApplications.h"

#include <QString>

/// Starts the program; False with the system's reason in AError when none could be started.
bool OpenInExternalEditor(const QString &AFileName, QString &AError);

