#pragma once
// "Synchronize...": the selected local and remote folders are listed, compared by the rules of
// SynchroOptions (ovSynchroCompare.h), and every file left is queued for download or upload.
// Nothing is ever deleted.
#include <QStringList>

class TfrmFTPTrakonMain;

/// One run on AForm's selected folders; an automation run asks nothing. A remote folder the
/// walk cannot list is logged, its files (and those of the local folder it pairs with) are left
/// out, and the run has failed: the texts naming those folders are returned, and an interactive
/// run shows them.
QStringList RunFolderSynchronization(TfrmFTPTrakonMain &AForm, bool AAutomation);
