#pragma once
// The nine boxes "Read", "Write", "Execute" of the groups " Owner: ", " Group: " and " Public: "
// that both attribute dialogs show.
#include "engine/ftpstorage/ovRemoteFTPStorageFileList.h"

#include <QWidget>

#include <array>
#include <functional>

/// The translation rows of the boxes in the form AForm (a string literal).
#define ORVO_PERMISSION_BOX_ROWS(AForm)                                                                            \
    {AForm ".gbOwner.Caption", " Owner: "}, {AForm ".gbGroup.Caption", " Group: "},                               \
        {AForm ".gbPublic.Caption", " Public: "}, {AForm ".ckbOwnerRead.Caption", "Read"},                        \
        {AForm ".ckbOwnerWrite.Caption", "Write"}, {AForm ".ckbOwnerExecute.Caption", "Execute"},                 \
        {AForm ".ckbGroupRead.Caption", "Read"}, {AForm ".ckbGroupWrite.Caption", "Write"},                       \
        {AForm ".ckbGroupExecute.Caption", "Execute"}, {AForm ".ckbPublicRead.Caption", "Read"},                  \
        {AForm ".ckbPublicWrite.Caption", "Write"}, {AForm ".ckbPublicExecute.Caption", "Execute"}

class QCheckBox;
class QGroupBox;

class TPermissionBoxes : public QWidget
{
public:
    explicit TPermissionBoxes(QWidget *AParent);

    QCheckBox *Box(TFilePermission ABit) const { return FBoxes[ABit]; }
    /// Sets every box without reporting clicks; a greyed box can be clicked back to grey.
    void SetStates(const std::function<Qt::CheckState(TFilePermission)> &AState);
    /// Ticked boxes; greyed ones count as ticked.
    TFilePermissions Ticked() const;

    /// A click of the user on a box.
    std::function<void(TFilePermission, Qt::CheckState)> OnClicked;

    QGroupBox *gbOwner;
    QGroupBox *gbGroup;
    QGroupBox *gbPublic;

private:
    std::array<QCheckBox *, 9> FBoxes{};
};
