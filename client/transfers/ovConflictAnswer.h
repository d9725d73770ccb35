#pragma once
// What a transfer does with a file whose target already exists, by the operation's answer for
// files: the conflict dialog's code, or a code given for all conflicts (the code + crApplyAll),
// which then holds without asking.
#include "dialogs/transfers/ovConflictChoices.h"

enum class TConflictStep { Transfer, Skip, Resume, UniqueName };

/// Whether the answer still asks the user: none yet (0) or one given without "for all".
bool ConflictAnswerAsks(TModalResult AAnswer);

/// Whether a folder walk's answer for files still asks: none yet, overwrite, unique name or skip
/// given without "for all". A "newer" or "size" rule, once chosen, holds for later files too.
bool ConflictFileAnswerAsks(TModalResult AAnswer);

/// The step for one file: "newer" compares the source's date with the target's, "size" the two
/// sizes; an overwrite or an unknown answer transfers.
TConflictStep ConflictFileStep(TModalResult AAnswer, qint64 ASourceSize, TDateTime ASourceDate, qint64 ATargetSize,
                               TDateTime ATargetDate);
