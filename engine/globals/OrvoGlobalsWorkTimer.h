#pragma once
// Deferred work on the main thread: a closure runs once after a delay, and again for as long as
// it asks to. The timers are pooled, so callers keep no timer of their own.
#include <QTimer>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

class TWorkTimer
{
public:
    /// The work. Again is false on entry; the work sets it to true to be run once more after
    /// the same delay.
    using TExecuteWorkProcedure = std::function<void(bool &Again)>;

    class TExecutionWorkList;

    /// A timer that carries one work at a time and is idle while it carries none.
    class TExecutionWork : public QTimer
    {
    public:
        /// The timer is made stopped; AddWork starts it.
        TExecutionWork(TExecuteWorkProcedure AExecuteWhat, int ADelay);

        bool IsIdle() const { return !FExecuteWhat; }

    private:
        friend class TExecutionWorkList;

        void Run();
        void Finish(bool AAgain);

        TExecuteWorkProcedure FExecuteWhat;
    };

    /// The pool of timers. Everything here runs on the main thread only, where the timers
    /// deliver their events.
    class TExecutionWorkList
    {
    public:
        /// Runs AExecuteWhat after ADelay ms on the first idle timer, or on a new one when all
        /// are busy.
        static void AddWork(TExecuteWorkProcedure AExecuteWhat, int ADelay);

        /// The program-wide list, or nullptr before the first AddWork.
        static TExecutionWorkList *Instance();
        /// Frees every timer, last to first, without running pending works, then the list
        /// itself. Runs when the application object goes away.
        static void FreeInstance();

        qsizetype Count() const { return static_cast<qsizetype>(FItems.size()); }
        TExecutionWork *Items(qsizetype AIndex) const { return FItems.at(AIndex).get(); }

    private:
        std::vector<std::unique_ptr<TExecutionWork>> FItems;
    };
};
