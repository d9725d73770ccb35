#pragma once
// The program's own message numbers, kept as the values its threads and windows have always
// used. The task threads of the service reuse some numbers of the transfer threads with
// meanings of their own; a receiver only ever sees one of the two sets.

enum TMessageNumber : int
{
    // Transfer worker threads to the main window.
    WM_TRANSFER_PROGRESS = 0x610,        // posted
    WM_TRANSFER_DONE = 0x611,            // sent
    WM_TRANSFER_REPAINT = 0x612,         // sent
    WM_TRANSFER_FAILED = 0x613,          // sent
    WM_TRANSFER_THREAD_FINISHED = 0x614, // posted
    WM_TRANSFER_STATUS = 0x615,          // posted
    WM_TRANSFER_TERMINATED = 0x617,      // posted
    WM_TRANSFER_COMPLETED = 0x620,       // sent
    WM_CRYPT_PROGRESS = 0x621,           // posted
    WM_START_NEXT_TRANSFER = 0x631,      // posted
    WM_PUMP_AND_START_NEXT = 0x640,      // sent
    WM_TRANSFER_TOOK_NEXT = 0x641,       // posted: the worker took the next item offered
    WM_DIALUP_REQUEST = 0x650,           // sent, answered with 1 (go on) or 0
    WM_UNPACK_NAME_TAKEN = 0x651,        // sent, answered with a TUnpackCollision and the held answer
    WM_UNPACK_INTO_HIDDEN = 0x652,       // sent, answered with 1 (let the entries in) or 0

    // Task threads to the service's private receiver (all posted).
    WM_TASK_SUCCEEDED = 0x611,
    WM_TASK_FAILED = 0x612,
    WM_TASK_EXCEPTION = 0x613,
    WM_TASK_THREAD_FINISHED = 0x614,
    WM_TASK_STARTED = 0x615,

    // Log lines of both kinds of threads (posted).
    WM_LOG_LINE = 0x1402,
    WM_SIMPLE_LOG_LINE = 0x1405,

    // A second start of the client to the running one: bring the main window to the front (sent).
    WM_ACTIVATE_RUNNING_INSTANCE = 0xC99,

    // The main window to itself once it is shown (posted).
    WM_DEFERRED_STARTUP = 0x1463,
};
