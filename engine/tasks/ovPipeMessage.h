#pragma once
// The messages between the client and the Task Planner service: a 12-byte header of three
// little-endian words (magic, command, argument) and the payload behind it. One message travels
// as one frame of the socket (platform/service/PipeConnection.h).
//
//   command                      argument               payload
//   cmdTaskData (both ways)      TaskID                 task record (TaskToStream)
//   cmdRunTask/StopTask/Delete   TaskID                 none
//   cmdPause/ContinueTaskPlanner PipeMessageMagic       none
//   cmdTaskPlannerState          1 running, 0 paused    none
//   cmdTaskPlannerSettings       PipeMessageMagic       the text of "taskplanner.ini"
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

constexpr uint32_t PipeMessageMagic = 0xAC020615;

enum TPipeCommand : uint32_t
{
    cmdTaskData = 1,
    cmdRunTask = 2,
    cmdStopTask = 3,
    cmdDeleteTask = 4,
    cmdPauseTaskPlanner = 16,
    cmdContinueTaskPlanner = 17,
    cmdTaskPlannerState = 18,
    cmdTaskPlannerSettings = 32,
};

/// One message: the header's words and the payload.
class TPipeMessage
{
public:
    static constexpr int HeaderSize = 12;

    uint32_t Command = 0;
    uint32_t Argument = 0;
    QByteArray Payload;

    /// The header and the payload.
    QByteArray Encode() const;
    /// The message of ABytes; none when they are shorter than the header or do not begin with
    /// the magic.
    static std::optional<TPipeMessage> Decode(const QByteArray &ABytes);
};

/// The service's socket "OrvoFtp10Pipe" in the private runtime folder (engine/options/ovRuntimeFolder.h);
/// empty when that folder is missing or not this user's alone.
QString TaskPlannerSocketPath();
