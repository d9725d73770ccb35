#pragma once
// The data folders and registry hives that every test program points into a temporary folder of
// its run (TestMain.cpp), unless its parent already chose them: the environment variable of each
// and its folder's name there.

struct TTestDataFolder
{
    const char *Variable;
    const char *Folder;
};

inline constexpr TTestDataFolder kTestDataFolders[] = {
    {"XDG_CONFIG_HOME", "config"},
    {"XDG_DATA_HOME", "data"},
    {"ORVO_USER_DATA_DIR", "user-data"},
    {"ORVO_COMMON_DATA_DIR", "common-data"},
    {"ORVO_REGISTRY_HKCU", "hkcu"},
    {"ORVO_REGISTRY_HKLM", "hklm"},
};
