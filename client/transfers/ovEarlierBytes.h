#pragma once
// A download that runs again (a resubmit, a list loaded back) may find bytes its earlier run
// left: in its part file, or, for a list saved by an older version (which wrote into the target
// itself), in a partial target. These decide whether it goes on from them or asks first.
#include "dialogs/transfers/ovConflictChoices.h"

#include <functional>

class TTaskInfo;

/// A download of a loaded list, as saved, whose target an older version left partial: the item
/// had run (failed, cancelled, stopped or running when saved), has no part file, and its target
/// is a plain file holding fewer bytes than the item's size. This program's own partial bytes
/// are always in the part file, so a pending item or one with a part file never qualifies.
bool LeftPartialByOlderVersion(const TTaskInfo &ASaved);

/// The overwrite question for a download whose local side holds ALocalBytes of ALocalDate; the
/// answer is the conflict dialog's.
TModalResult AskAboutLocalBytes(const TTaskInfo &AItem, const QString &APathSource, qint64 ALocalBytes,
                                TDateTime ALocalDate, bool AManyFiles, TModalResult ADefault);

/// A failed or cancelled download resubmitted while automatic resume is off, with bytes of its
/// earlier run in its part file, gets the overwrite/resume question first; the answer sets the
/// item up (resume, unique name) or leaves it out (false). AAnswer carries an answer given for
/// all to the next item; after Cancel it stays mrCancel and every later item is left out. The
/// question lets the window's events run, so the item is found through AFind before and after it
/// (null: gone meanwhile, and left out).
bool AdmitResubmittedDownload(const std::function<TTaskInfo *()> &AFind, TModalResult &AAnswer, bool AManyFiles);
