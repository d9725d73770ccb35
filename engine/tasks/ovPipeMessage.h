#pragma once
// The messages between the client and the Task Planner service: a 12-byte header of three
// little-endian words (magic, command, argument) and the payload behind it. One message travels
// as one frame of the socket (platform/service/PipeConnection.h).
//
// The service answers a task record with cmdTaskStored to its sender alone, once the task is in
// the task file, or with cmdTaskRefused; it sends cmdTaskListRestored to every client while its
// task list is the one of a backup, the task file having been damaged.
//
// Task ids are the service's: a client's new task goes as cmdNewTask, and the service keeps the
// id the client proposes only when it never gave that id out; else it gives the next one. An id
// is never given twice, so cmdTaskData, run, stop and delete act on the very task the client saw.
//
//   command                        argument               payload
//   cmdTaskData (both ways)        TaskID                 task record (TaskToStream)
//   cmdNewTask (to the service)    proposed TaskID        task record under that id
//   cmdTaskStored (to the sender)  TaskID stored under    for cmdNewTask the proposed TaskID
//                                                         (one little-endian word), else none
//   cmdTaskRefused (to the sender) TaskID sent            none
//   cmdRunTask/StopTask/Delete    TaskID                 none
//   cmdPause/ContinueTaskPlanner  PipeMessageMagic       none
//   cmdTaskPlannerState           1 running, 0 paused    none
//   cmdTaskListRestored           0                      the service's notice, UTF-8
//   cmdTaskPlannerSettings        PipeMessageMagic       the text of "taskplanner.ini"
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
    cmdTaskStored = 5,
    cmdNewTask = 6,
    cmdTaskRefused = 7,
    cmdPauseTaskPlanner = 16,
    cmdContinueTaskPlanner = 17,
    cmdTaskPlannerState = 18,
    cmdTaskListRestored = 19,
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

/// The payload of cmdTaskStored that answers cmdNewTask: the id its sender proposed.
QByteArray ProposedTaskIDPayload(uint32_t AProposedID);
/// The proposed id of such a payload; none for another payload.
std::optional<uint32_t> ProposedTaskIDOf(const QByteArray &APayload);

/// The service's socket "OrvoFtp10Pipe" in the private runtime folder (engine/options/ovRuntimeFolder.h);
/// empty when that folder is missing or not this user's alone.
QString TaskPlannerSocketPath();
