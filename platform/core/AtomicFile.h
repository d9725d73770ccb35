#pragma once
// Replacing a file as a whole: a failed or interrupted save never leaves a half-written file
// and never loses the previous one.
#include <QByteArray>
#include <QString>

// Writes Data to a new temporary file beside FileName, flushes it to disk, then renames it over
// FileName and flushes the folder. Secret files get mode 0600, others keep the mode of the file they
// replace (0644 for a new file). The folder must
// exist. On failure the old file is untouched, no temporary file is left and Error (when given)
// holds the reason.
bool WriteFileAtomically(const QString &fileName, const QByteArray &data, bool secret,
                         QString *error = nullptr);

// The same for a file the members of a group share, such as a list in a folder common to the
// users of the machine: mode 0640 and the group of its folder, whoever writes it (root included).
// A group that cannot be given fails the write, so the file is never left readable by its writer
// alone.
bool WriteFolderGroupFileAtomically(const QString &fileName, const QByteArray &data, QString *error = nullptr);

// Reads a whole file. A missing file gives an empty result with Exists false; any other failure
// returns false with the reason in Error.
bool ReadWholeFile(const QString &fileName, QByteArray &data, bool &exists, QString *error = nullptr);
