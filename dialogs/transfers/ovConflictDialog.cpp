/*
 * Builds and runs the modal window for a name conflict. The constructor asks FLogic for texts and
 * choices, lays out source and target through AddSide and makes one radio button per choice, each
 * carrying its answer code in the "Code" property. OK and a double click on a choice both end in
 * btnOKClick, which lets FLogic.Answer turn the checked button and the box into the result. Cancel
 * goes through reject, and Ask hands the result to the caller.
 */
#include "dialogs/transfers/ovConflictDialog.h"

#include "dialogs/common/ovFileTypeIcon.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kTextWidth = 380;

// Plain text matters for the labels with file and folder names, which could otherwise be read as
// markup.
QLabel *plainLabel(QWidget *AParent, const QString &AName, const QString &AText)
{
    auto *label = new QLabel(AParent);
    label->setObjectName(AName);
    label->setTextFormat(Qt::PlainText);
    label->setText(AText);
    return label;
}

} // namespace

TConflictDialog::TConflictDialog(TConflictKind AKind, QWidget *AOwner, const TConflictQuestion &AQuestion)
    : QDialog(AOwner), FLogic(AKind)
{
    setObjectName(FLogic.FormName());
    setWindowTitle(FLogic.Caption());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(plainLabel(this, QStringLiteral("lblTitle"), FLogic.Title()));
    auto *sides = new QGridLayout;
    // The text column takes the spare width, so the icon column stays narrow.
    sides->setColumnStretch(1, 1);
    layout->addLayout(sides);
    AddSide(sides, 0, FLogic.SourceLabel(), AQuestion.FileName, AQuestion.PathSource, AQuestion.SizeSource,
            AQuestion.SrcDate, QStringLiteral("Source"));
    // Each side takes up to four grid rows: label, name, size and date. The source fills rows 0 to
    // 3, the target starts at 4, and the folder notes follow at 8 and 9.
    AddSide(sides, 4, FLogic.TargetLabel(), AQuestion.FileName, AQuestion.PathDest, AQuestion.SizeDest,
            AQuestion.DestDate, QStringLiteral("Dest"));
    if (!FLogic.IsFile()) {
        sides->addWidget(plainLabel(this, QStringLiteral("lblMergeNote"),
                                    QStringLiteral("If any files have the same names, you will be asked if you want "
                                                   "to replace those files.")),
                         8, 1);
        sides->addWidget(plainLabel(this, QStringLiteral("lblMergeQuestion"),
                                    QStringLiteral("Do you still want to merge this folder?")),
                         9, 1);
    }

    auto *group = new QGroupBox(QStringLiteral(" Select action to perform: "), this);
    group->setObjectName(QStringLiteral("gbAction"));
    auto *choices = new QVBoxLayout(group);
    auto *buttons = new QButtonGroup(group);
    // DefaultChoice returns a code from the list, so one button is checked from the start even
    // when DefAction is mrNone.
    const TModalResult selected = FLogic.DefaultChoice(AQuestion.DefAction);
    for (const TConflictChoice &choice : FLogic.Choices()) {
        auto *radio = new QRadioButton(QString::fromUtf8(choice.Caption), group);
        radio->setObjectName(QLatin1String(choice.Name));
        // The code travels with the button; Choice and btnOKClick read it back under this same
        // property name.
        radio->setProperty("Code", choice.Code);
        radio->setChecked(choice.Code == selected);
        // QRadioButton has no double click signal, so the dialog watches the button's events
        // itself.
        radio->installEventFilter(this);
        buttons->addButton(radio);
        choices->addWidget(radio);
        FChoices << radio;
    }
    layout->addWidget(group);

    chkApplyAll = new QCheckBox(QStringLiteral("Use the same operation for all conflicts"), this);
    chkApplyAll->setObjectName(QStringLiteral("chkApplyAll"));
    // Hidden it stays unticked, so a single conflict never answers for others.
    chkApplyAll->setVisible(AQuestion.ManyFiles);
    layout->addWidget(chkApplyAll);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    layout->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &TConflictDialog::reject);
    // The window keeps to the size its content needs and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// AObjectPrefix forms the object names of one side: "Source" gives lblSourceCaption, imgSource,
// lblSourceName, lblSourceSize and lblSourceDate.
void TConflictDialog::AddSide(QGridLayout *ALayout, int ARow, const QString &ALabel, const QString &AName,
                              const QString &AFolder, qint64 ASize, TDateTime ADate, const QString &AObjectPrefix)
{
    ALayout->addWidget(plainLabel(this, QStringLiteral("lbl%1Caption").arg(AObjectPrefix), ALabel), ARow, 0, 1, 2);
    auto *icon = plainLabel(this, QStringLiteral("img%1").arg(AObjectPrefix), QString());
    const QIcon picture = FLogic.IsFile() ? FileTypeIconByName(AName) : style()->standardIcon(QStyle::SP_DirIcon);
    icon->setPixmap(picture.pixmap(32, 32));
    // The icon stands at the top of the size line (the date line in the folder dialogs).
    ALayout->addWidget(icon, ARow + 2, 0, 2, 1, Qt::AlignTop);
    const QString fullText = ConflictSourceText(AName, AFolder);
    // Long texts are shortened in the middle to 380 pixels, which keeps the start of the name and
    // the end of the folder readable; the tooltip has the full text.
    auto *name = plainLabel(this, QStringLiteral("lbl%1Name").arg(AObjectPrefix),
                            fontMetrics().elidedText(fullText, Qt::ElideMiddle, kTextWidth));
    name->setToolTip(fullText);
    ALayout->addWidget(name, ARow + 1, 1);
    // For a file the size goes to ARow + 2 and row++ moves the date to ARow + 3. For a folder the
    // date takes ARow + 2 itself.
    int row = ARow + 2;
    if (FLogic.IsFile())
        ALayout->addWidget(plainLabel(this, QStringLiteral("lbl%1Size").arg(AObjectPrefix), ConflictSizeText(ASize)),
                           row++, 1);
    ALayout->addWidget(plainLabel(this, QStringLiteral("lbl%1Date").arg(AObjectPrefix), ConflictDateText(ADate)),
                       row, 1);
}

QRadioButton *TConflictDialog::Choice(TModalResult ACode) const
{
    for (QRadioButton *radio : FChoices)
        if (radio->property("Code").toInt() == ACode)
            return radio;
    return nullptr;
}

void TConflictDialog::btnOKClick()
{
    TModalResult checked = mrNone;
    for (QRadioButton *radio : FChoices)
        if (radio->isChecked()) {
            checked = radio->property("Code").toInt();
            break;
        }
    // isVisibleTo(this) tells whether the box was hidden on purpose, even while the dialog itself
    // is not on screen; isVisible() would be false then and lose the flag.
    const TModalResult answer = FLogic.Answer(checked, chkApplyAll->isVisibleTo(this), chkApplyAll->isChecked());
    // With mrNone the dialog stays open and waits for a choice.
    if (answer != mrNone)
        done(answer);
}

// The base class would close with QDialog::Rejected, which is 0; callers expect mrCancel.
void TConflictDialog::reject()
{
    done(mrCancel);
}

TModalResult TConflictDialog::Ask()
{
    const TModalResult answer = exec();
    return answer == mrNone ? mrCancel : answer;
}

bool TConflictDialog::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // A double click on a choice answers with it.
    auto *radio = qobject_cast<QRadioButton *>(AWatched);
    // The event type is tested first for a reason: the filter is installed before btnOK exists,
    // and events during construction must not reach that pointer. For a watched object that is no
    // radio button the cast gives null, which FChoices does not contain.
    if (AEvent->type() == QEvent::MouseButtonDblClick && FChoices.contains(radio) && btnOK->isEnabled()) {
        radio->setChecked(true);
        btnOKClick();
        // The event is consumed, since the dialog may already be closing with its answer.
        return true;
    }
    return QDialog::eventFilter(AWatched, AEvent);
}
