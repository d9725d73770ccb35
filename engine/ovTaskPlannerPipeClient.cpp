// Stand-in until the transport lands: it never connects.
#include "engine/ovTaskPlannerPipeClient.h"

TTaskPlannerPipeClient::TTaskPlannerPipeClient(QObject *parent) : QObject(parent)
{
}

TTaskPlannerPipeClient::~TTaskPlannerPipeClient() = default;

// Returns at once, whatever limit is passed.
bool TTaskPlannerPipeClient::Connect(int)
{
    return false;
}

bool TTaskPlannerPipeClient::Connected() const
{
    return false;
}

void TTaskPlannerPipeClient::Disconnect()
{
}

// Reports the frame as not written, in line with Connected, which stays false for the whole life
// of the object.
bool TTaskPlannerPipeClient::Send(uint32_t, uint32_t, const QByteArray &)
{
    return false;
}
