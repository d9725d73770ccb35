/*
 * Turns two worker questions into dialogs and packs the outcome into a single number for the
 * worker. The name collision shares the answers and the decision step of ordinary file conflicts,
 * and a held answer skips the dialog but still goes through that step.
 */
#include "client/transfers/ovUnpackQuestion.h"

#include "client/transfers/ovConflictAnswer.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/archive/ovUnpackExisting.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/threads/ovRemoteFileStorageThread.h"

#include <QFileInfo>

namespace {

// Resume and a unique name have no counterpart of their own here and come out as KeepBoth.
TUnpackCollision collisionOf(TConflictStep AStep)
{
    switch (AStep) {
    case TConflictStep::Transfer:
        return TUnpackCollision::Replace;
    case TConflictStep::Skip:
        return TUnpackCollision::Skip;
    case TConflictStep::Resume:
    case TConflictStep::UniqueName:
        break;
    }
    return TUnpackCollision::KeepBoth;
}

} // namespace

qint64 AskUnpackCollision(const TUnpackNameMessage &AMessage)
{
    const QFileInfo taken(AMessage.TakenPath);
    const TDateTime takenDate = GetFileTimeStamp(AMessage.TakenPath);
    // The unpacked file counts as dated now when the two dates are compared.
    const TDateTime newDate = Now();
    TModalResult answer = static_cast<TModalResult>(AMessage.HeldAnswer);
    if (ConflictFileAnswerAsks(answer)) {
        TConflictQuestion question;
        question.FileName = taken.fileName();
        question.PathSource = AMessage.Archive;
        question.PathDest = taken.absolutePath();
        question.SizeSource = AMessage.NewSize;
        question.SizeDest = taken.size();
        question.SrcDate = newDate;
        question.DestDate = takenDate;
        question.ManyFiles = true;
        question.DefAction = crStoreUnique;
        answer = Dialogs().ConflictDialog(TConflictKind::OverwriteFile, question);
        // Returns without the answer in the upper bits, so a cancel is not handed back as an
        // answer to hold.
        if (answer == mrCancel)
            return static_cast<qint64>(TUnpackCollision::KeepBoth);
    }
    const TUnpackCollision collision =
        collisionOf(ConflictFileStep(answer, AMessage.NewSize, newDate, taken.size(), takenDate));
    // Collision 1 with answer 6 would give 6 * 256 + 1 = 1537. The collision must stay below 256
    // to keep clear of the answer.
    return static_cast<qint64>(collision) | (static_cast<qint64>(answer) << 8);
}

qint64 AskUnpackIntoHidden(const TUnpackHiddenMessage &AMessage)
{
    const QString question = FormatText(
        MainText(QStringLiteral("strUnpackIntoHidden"),
                 QStringLiteral("The archive \"%s\" would write \"%s\" among the hidden files and folders of your "
                                "home. Programs keep their settings there, and some start from there when you log "
                                "in.\nUnpack the archive's entries there?")),
        {AMessage.Archive, AMessage.Path});
    // Anything but an explicit yes gives 0.
    return Dialogs().MessageDlg(question, TMsgDlgType::mtWarning, mbYes | mbNo, 0, mrNo) == mrYes ? 1 : 0;
}
