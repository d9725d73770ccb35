#pragma once
// The path of the client program OrvoFtp10 in the build tree, for the tests that start it.
#include <QString>

inline const QString ClientProgram = QStringLiteral(ORVO_CLIENT_PROGRAM);
