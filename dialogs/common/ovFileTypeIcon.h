#pragma once
// Icons for names that need not exist here (remote names, planned targets).
#include <QIcon>
#include <QString>

/// The desktop's icon for the type of AName, found by its extension alone: nothing on the disk is
/// read. The plain file icon when the theme has none.
QIcon FileTypeIconByName(const QString &AName);
