#pragma once
// A file or folder named as the first parameter of the program: the Connect command runs, and
// once connected the file is uploaded from its folder, or the folder as a whole.
#include <QString>

class TfrmFTPTrakonMain;

/// APath must exist; nothing happens when the user connects nowhere.
void UploadFromCommandLine(TfrmFTPTrakonMain &AForm, const QString &APath);
