#pragma once
// The program's version, as both programs and the sites file show it.
#include <QString>

/// "major.minor.release" of the build (the project version CMake was given).
QString GetAppVersion();
