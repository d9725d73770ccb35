/*
 * Turns a conflict answer into the step for one file, and tells whether that answer still leaves
 * the user to be asked.
 */
#include "client/transfers/ovConflictAnswer.h"

#include "engine/globals/OrvoGlobalsFiles.h"

bool ConflictAnswerAsks(TModalResult AAnswer)
{
    // Works by range, so the plain codes from crOverwrite to crSkip must stay together, with any
    // code plus crApplyAll outside them.
    return AAnswer == mrNone || (AAnswer >= crOverwrite && AAnswer <= crSkip);
}

bool ConflictFileAnswerAsks(TModalResult AAnswer)
{
    return AAnswer == mrNone || AAnswer == crOverwrite || AAnswer == crStoreUnique || AAnswer == crSkip;
}

TConflictStep ConflictFileStep(TModalResult AAnswer, qint64 ASourceSize, TDateTime ASourceDate, qint64 ATargetSize,
                               TDateTime ATargetDate)
{
    const bool newer = StampLater(ASourceDate, ATargetDate);
    const bool sameSize = ASourceSize == ATargetSize;
    // Dropping the flag lets "once" and "for all" share a case.
    switch (AAnswer & ~crApplyAll) {
    case crOverwriteNewer:
        return newer ? TConflictStep::Transfer : TConflictStep::Skip;
    case crOverwriteSize:
        return sameSize ? TConflictStep::Skip : TConflictStep::Transfer;
    // Equal sizes with an equal date skip; 100 bytes against 80 transfer even when the source is
    // older.
    case crOverwriteSizeDate:
        return newer || !sameSize ? TConflictStep::Transfer : TConflictStep::Skip;
    case crResume:
        return TConflictStep::Resume;
    case crStoreUnique:
        return TConflictStep::UniqueName;
    case crSkip:
        return TConflictStep::Skip;
    default:
        return TConflictStep::Transfer;
    }
}
