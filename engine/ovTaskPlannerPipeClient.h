#pragma once
// The client's end of the pipe to the user's own Task Planner service.
#include "engine/ovPipeMessage.h"

#include <QByteArray>
#include <QObject>

class TTaskPlannerPipeClient : public QObject
{
    Q_OBJECT
public:
    explicit TTaskPlannerPipeClient(QObject *parent = nullptr);
    ~TTaskPlannerPipeClient() override;
    /// Connects with that limit to the user's own service.
    bool Connect(int waitMs);
    bool Connected() const;
    void Disconnect();
    /// True when written; pause, continue and settings pass PipeMessageMagic.
    bool Send(uint32_t command, uint32_t argument, const QByteArray &payload = {});
signals:
    /// Valid frames only, on the owner's thread.
    void PipeMessage(uint32_t command, uint32_t argument, const QByteArray &payload);
    void PipeDisconnect();
};
