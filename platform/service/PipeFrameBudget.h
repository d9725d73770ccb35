#pragma once
// The memory that half-received frames may hold on one server. A peer that announces a long
// frame and stops half way pins what it sent; many such peers must not pin the largest frame
// each. Every connection holds up to its own allowance; a half frame beyond it draws on one pool
// shared by the server's connections, and a connection whose half frame does not fit is closed.
#include <QtGlobal>

class TPipeFrameBudget
{
public:
    TPipeFrameBudget(qint64 AAllowance, qint64 APool) : FAllowance(AAllowance), FPool(APool) {}

    /// Sets what a connection's half frame of AHalfFrame bytes draws on the pool; ADrawn is what it
    /// drew so far and is updated. False, drawing nothing more, when the pool cannot give it.
    bool Hold(qint64 &ADrawn, qint64 AHalfFrame);
    /// What the connection drew goes back to the pool.
    void Release(qint64 &ADrawn) { Hold(ADrawn, 0); }

    qint64 Available() const { return FPool - FDrawn; }

private:
    const qint64 FAllowance;
    const qint64 FPool;
    qint64 FDrawn = 0;
};
