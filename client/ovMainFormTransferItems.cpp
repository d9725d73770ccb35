// The main window's maker of transfer items and the handler of its worker messages.
#include "client/ovMainForm.h"

#include "client/ovTransferItemMaker.h"
#include "client/ovTransferMessages.h"

TTransferItemMaker &TfrmFTPTrakonMain::TransferItemMaker()
{
    if (!FTransferItemMaker)
        FTransferItemMaker = std::make_unique<TTransferItemMaker>(*this);
    return *FTransferItemMaker;
}

TTransferMessages &TfrmFTPTrakonMain::TransferMessages()
{
    if (!FTransferMessages)
        FTransferMessages = std::make_unique<TTransferMessages>(*this);
    return *FTransferMessages;
}
