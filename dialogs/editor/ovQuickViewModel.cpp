/*
 * Lets OK through at once for the two built-in options, but for another program only with an
 * executable file.
 */
#include "dialogs/editor/ovQuickViewModel.h"

#include <QFileInfo>

bool IsProgramFile(const QString &APath)
{
    if (APath.isEmpty())
        return false;
    const QFileInfo info(APath);
    return info.isFile() && info.isExecutable();
}

bool TQuickViewModel::OKEnabled() const
{
    return Option != qvViewWith || IsProgramFile(Application);
}
