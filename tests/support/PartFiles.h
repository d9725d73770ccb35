#pragma once
// Part files as a download leaves them behind, for the tests of resumes.
#include "engine/threads/ovPartFile.h"

#include <QByteArray>
#include <QString>

/// Writes ABytes as the part file of ATarget, kept for the remote file ASource as a broken
/// download of it leaves it; with ASource.Size 0 a stray part file that was kept for no file.
inline bool WritePartFile(const QString &ATarget, const QByteArray &ABytes, const TPartSource &ASource = {})
{
    TPartFile part(ATarget);
    if (ASource.Size > 0)
        part.SetSource(ASource);
    if (!part.Open(0) || part.Device()->write(ABytes) != ABytes.size())
        return false;
    part.Abandon();
    return true;
}
