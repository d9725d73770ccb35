// The service interfaces of the main window that delegate: the log.
#include "client/mainform/ovMainForm.h"

IMainLogging *TfrmFTPTrakonMain::Logging()
{
    // Made at the first call and kept, so that later calls share one log. If the hooks give
    // nothing, FLogging stays empty and the next call asks them again.
    if (!FLogging)
        FLogging = FHooks->CreateLogging(*this);
    return FLogging.get();
}

void TfrmFTPTrakonMain::AddLogEvent(TCustomRemoteFileStorage *AStorage, const QString &AText)
{
    // Without a log the line is dropped.
    if (IMainLogging *logging = Logging())
        logging->AddLogEvent(AStorage, AText);
}

void TfrmFTPTrakonMain::AddLogEvent(const QString &AText)
{
    if (IMainLogging *logging = Logging())
        logging->AddLogEvent(AText);
}

void TfrmFTPTrakonMain::AddSimpleLogEvent(const QString &AText)
{
    if (IMainLogging *logging = Logging())
        logging->AddSimpleLogEvent(AText);
}
