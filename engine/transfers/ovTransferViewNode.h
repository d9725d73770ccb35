#pragma once
// The node of a transfer or queue row as workers carry it back (PVirtualNode). A node is never
// dereferenced: its value is the row's id, unique for the whole run, so that a message naming a
// row that is gone (deleted, completed) finds nothing and is dropped, and a later row can never
// be mistaken for it.
#include "engine/threads/ovRemoteFileStorageThread.h"

#include <QtGlobal>

/// A row id; 0 is no row.
using TTransferNodeID = quint64;

/// The node that names a row.
inline PVirtualNode TransferViewNode(TTransferNodeID AID)
{
    return reinterpret_cast<PVirtualNode>(static_cast<quintptr>(AID));
}

/// The id of the row a node names; 0 for none.
inline TTransferNodeID TransferNodeID(PVirtualNode ANode)
{
    return static_cast<TTransferNodeID>(reinterpret_cast<quintptr>(ANode));
}
