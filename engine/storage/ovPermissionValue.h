#pragma once
// The permission values that change-mode requests accept.
#include <QString>

/// One to three octal digits ("7", "64", "755"): the only values a change of mode sends.
bool IsPermissionValue(const QString &AValue);
