#pragma once
// Uploads a list of local files (drag and drop, the automation) into the folder selected in the
// remote tree, asking about names the folder already holds.
#include <QStringList>

class TfrmFTPTrakonMain;

/// One request for the whole list: the files share one task id. A file whose name the folder
/// holds is handled by the operation's file answer, which starts at g_DefaultUpload; Cancel ends
/// the list. A folder is uploaded with everything below it (MakeUploadFolder).
void UploadList(TfrmFTPTrakonMain &AForm, const QStringList &AList);
