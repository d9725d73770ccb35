/*
 * Builds nine permission check boxes in three groups and converts between them and a bit set. The
 * position in FBoxes is also the bit number, so the order of names, groups and TFilePermission
 * must agree. Clicks go out through OnClicked, while SetStates and Ticked write and read the
 * boxes.
 */
#include "dialogs/fileops/ovPermissionBoxes.h"

#include "dialogs/common/ovNamedControl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TPermissionBoxes::TPermissionBoxes(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("pnlPermissions"));
    gbOwner = NamedControl<QGroupBox>(this, "gbOwner");
    gbGroup = NamedControl<QGroupBox>(this, "gbGroup");
    gbPublic = NamedControl<QGroupBox>(this, "gbPublic");
    const char *const names[9] = {"ckbOwnerRead", "ckbOwnerWrite", "ckbOwnerExecute",
                                  "ckbGroupRead", "ckbGroupWrite", "ckbGroupExecute",
                                  "ckbPublicRead", "ckbPublicWrite", "ckbPublicExecute"};
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    QGroupBox *const groups[3] = {gbOwner, gbGroup, gbPublic};
    for (int g = 0; g < 3; ++g) {
        QGroupBox *group = groups[g];
        auto *column = new QVBoxLayout(group);
        for (int i = 0; i < 3; ++i) {
            // Group 1, row 2 gives bit 5, which is ckbGroupExecute.
            const int bit = g * 3 + i;
            FBoxes[bit] = NamedControl<QCheckBox>(group, names[bit]);
            column->addWidget(FBoxes[bit]);
            // clicked comes from the user and not from setCheckState, so a handler may call
            // SetStates without setting itself off again. OnClicked is tested at each click and
            // can be assigned later.
            connect(FBoxes[bit], &QCheckBox::clicked, this, [this, bit] {
                if (OnClicked)
                    OnClicked(TFilePermission(bit), FBoxes[bit]->checkState());
            });
        }
        row->addWidget(group);
    }
}

void TPermissionBoxes::SetStates(const std::function<Qt::CheckState(TFilePermission)> &AState)
{
    for (int bit = fpR1; bit <= fpX3; ++bit) {
        const Qt::CheckState state = AState(TFilePermission(bit));
        // Boxes that never get the grey state keep toggling between two states.
        if (state == Qt::PartiallyChecked)
            FBoxes[bit]->setTristate(true);
        FBoxes[bit]->setCheckState(state);
    }
}

TFilePermissions TPermissionBoxes::Ticked() const
{
    TFilePermissions set = 0;
    for (int bit = fpR1; bit <= fpX3; ++bit)
        if (FBoxes[bit]->checkState() != Qt::Unchecked)
            set |= TFilePermissions(1u << bit);
    return set;
}
