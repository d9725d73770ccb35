/*
 * Charges the part of each half frame beyond the allowance to the shared pool.
 */
#include "platform/service/PipeFrameBudget.h"

bool TPipeFrameBudget::Hold(qint64 &ADrawn, qint64 AHalfFrame)
{
    const qint64 wanted = qMax<qint64>(AHalfFrame - FAllowance, 0);
    // The connection's earlier draw is taken out first, so only the difference needs room.
    if (FDrawn - ADrawn + wanted > FPool)
        return false;
    FDrawn += wanted - ADrawn;
    ADrawn = wanted;
    return true;
}
