#pragma once
// The messages between the client and the Task Planner service.
#include <QtGlobal>

#include <cstdint>

constexpr uint32_t PipeMessageMagic = 0xAC020615;
enum TPipeCommand : uint32_t {
    cmdTaskData = 1,
    cmdRunTask = 2,
    cmdStopTask = 3,
    cmdDeleteTask = 4,
    cmdPauseTaskPlanner = 16,
    cmdContinueTaskPlanner = 17,
    cmdTaskPlannerState = 18,
    cmdTaskPlannerSettings = 32
};
