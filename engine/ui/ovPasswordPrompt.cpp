/*
 * Runs modal boxes and carries their answers back through reference parameters and result codes.
 * The password form is laid out by hand in units of its font, each control placed from the bottom
 * of the one above; InputPassword then fills it, runs it and copies the fields out. TaskMessageBox
 * maps between the caller's button flags, Qt's buttons and modal results, and MessageDlgWithCheck
 * is a thin call to it. The form's font and button captions come from global accessors, with
 * fallbacks when those give nothing.
 */
#include "engine/ui/ovPasswordPrompt.h"

#include "engine/globals/ovServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Dialog units of a font: a quarter of the average character width, an eighth of the height.
struct TDialogUnits
{
    explicit TDialogUnits(const QFont &AFont)
    {
        const QFontMetrics metrics(AFont);
        static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The 52 letters over 26 give twice the average width, and adding 1 before halving rounds
        // it: an advance of 364 gives 14, then 15 / 2 = 7. With that width X(50) is 50 * 7 / 4 =
        // 87 pixels. The minimum of 1 keeps a width from becoming zero.
        FWidth = qMax(1, (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2);
        FHeight = metrics.height();
    }
    int X(int AValue) const { return AValue * FWidth / 4; }
    int Y(int AValue) const { return AValue * FHeight / 8; }

private:
    int FWidth;
    int FHeight;
};

QFont MainWindowFont()
{
    // qobject_cast answers null for a null pointer and for an object that is no widget, so both
    // cases fall to the application font.
    if (const auto *mainWindow = qobject_cast<QWidget *>(MainForm()))
        return mainWindow->font();
    return QApplication::font();
}

QString OkCaption()
{
    const TTranslations *lang = MainLang();
    return lang ? lang->OkCaption() : QStringLiteral("OK");
}

QString CancelCaption()
{
    const TTranslations *lang = MainLang();
    return lang ? lang->CancelCaption() : QStringLiteral("Cancel");
}

} // namespace

TPWInputForm::TPWInputForm(QWidget *AOwner)
    : QDialog(AOwner), FLabel(new QLabel(this)), FEdit(new QLineEdit(this)), FCheckBox(new QCheckBox(this)),
      FOkButton(new QPushButton(OkCaption(), this)), FCancelButton(new QPushButton(CancelCaption(), this))
{
    // The font must be set before the units are taken and the size hints read, since the positions
    // below derive from them.
    setFont(MainWindowFont());
    const TDialogUnits units(font());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    // One line of text: the prompt does not move the other controls.
    FLabel->setGeometry(units.X(8), units.Y(8), units.X(164), FLabel->fontMetrics().height());
    // bottom() is top + height - 1, so + 1 gives the first free pixel row; 5 is the gap.
    FEdit->setGeometry(FLabel->x(), FLabel->geometry().bottom() + 1 + 5, units.X(164), FEdit->sizeHint().height());
    FEdit->setMaxLength(255);
    const int editBottom = FEdit->geometry().bottom() + 1;
    FCheckBox->setGeometry(FEdit->x(), editBottom + 4, FEdit->width(), FCheckBox->sizeHint().height());
    connect(FCheckBox, &QCheckBox::toggled, FEdit,
            [this](bool checked) { FEdit->setEchoMode(checked ? QLineEdit::Password : QLineEdit::Normal); });

    // The two buttons span 38 to 88 and 92 to 142 units, which centres them in the 180-unit width
    // with 38 units on each side.
    FOkButton->setGeometry(units.X(38), editBottom + 28, units.X(50), units.Y(14));
    FOkButton->setDefault(true);
    connect(FOkButton, &QPushButton::clicked, this, &QDialog::accept);
    FCancelButton->setGeometry(units.X(92), editBottom + 28, units.X(50), units.Y(14));
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(units.X(180), FCancelButton->geometry().bottom() + 1 + 13);
}

bool TPWInputForm::InputPassword(const QString &ACaption, const QString &APrompt, const QString &ACheckString,
                                 QString &Password, bool &HidePW, bool AHidePWOnCancel)
{
    setWindowTitle(ACaption);
    FLabel->setText(APrompt);
    FCheckBox->setText(ACheckString);
    FEdit->setText(Password);
    FCheckBox->setChecked(HidePW);
    // setChecked emits toggled only on a change, so the echo mode is set here directly instead of
    // relying on the connection.
    FEdit->setEchoMode(HidePW ? QLineEdit::Password : QLineEdit::Normal);
    const bool confirmed = exec() == QDialog::Accepted;
    if (confirmed)
        Password = FEdit->text();
    if (confirmed || AHidePWOnCancel)
        HidePW = FCheckBox->isChecked();
    return confirmed;
}

bool ShowPasswordPrompt(const QString &ACaption, const QString &APrompt, const QString &ACheckString,
                        QString &Password, bool &HidePW, bool AHidePWOnCancel)
{
    TPWInputForm form;
    return form.InputPassword(ACaption, APrompt, ACheckString, Password, HidePW, AHidePWOnCancel);
}

TModalResult TaskMessageBox(const QString &ATitle, const QString &AInstruction, const QString &AText,
                            TMsgDlgType ADlgType, TMsgDlgButtons AButtons, bool &ACheck, const QString &ACheckText,
                            const TTaskDialogButtons &ACustomButtons, TModalResult ADefault)
{
    // Indexed by the value of ADlgType, so the order here must follow that enumeration.
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Information,
                                              QMessageBox::Question, QMessageBox::NoIcon};
    // Read in both directions: flag to Qt button when the box is built, Qt button to result after
    // it closes. A further standard button needs a row here, or it is neither shown nor reported.
    static const struct
    {
        TMsgDlgButtons Button;
        QMessageBox::StandardButton Standard;
        TModalResult Result;
    } buttons[] = {{mbYes, QMessageBox::Yes, mrYes},
                   {mbNo, QMessageBox::No, mrNo},
                   {mbOK, QMessageBox::Ok, mrOk},
                   {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
                   {mbCancel, QMessageBox::Cancel, mrCancel}};

    QMessageBox box(icons[int(ADlgType)], ATitle, AInstruction);
    if (!AText.isEmpty())
        box.setInformativeText(AText);
    QList<QPair<QAbstractButton *, TModalResult>> custom;
    for (const TTaskDialogButton &button : ACustomButtons) {
        // Cancel keeps Esc and the window's close button.
        const QMessageBox::ButtonRole role = button.Result == mrCancel ? QMessageBox::RejectRole
                                             : button.Result == mrNo   ? QMessageBox::NoRole
                                                                       : QMessageBox::AcceptRole;
        custom.append({box.addButton(button.Caption, role), button.Result});
        if (button.Result == ADefault)
            box.setDefaultButton(qobject_cast<QPushButton *>(custom.last().first));
    }
    // Custom buttons replace the standard ones, and AButtons is then ignored. With neither, no
    // button is added here and QMessageBox supplies its own OK, which the table turns into mrOk.
    if (ACustomButtons.isEmpty()) {
        for (const auto &button : buttons) {
            if (AButtons & button.Button) {
                QPushButton *added = box.addButton(button.Standard);
                if (button.Result == ADefault)
                    box.setDefaultButton(added);
            }
        }
    }
    QCheckBox *check = nullptr;
    if (!ACheckText.isEmpty()) {
        check = new QCheckBox(ACheckText, &box);
        check->setChecked(ACheck);
        box.setCheckBox(check);
    }
    const int answer = box.exec();
    // Copied back whatever the answer, Cancel included; without a check box ACheck is left
    // untouched.
    if (check)
        ACheck = check->isChecked();
    // Custom buttons have no standard value for exec() to return, so they are recognised by the
    // pointer of the clicked button.
    for (const auto &[button, result] : custom) {
        if (box.clickedButton() == button)
            return result;
    }
    if (!custom.isEmpty())
        return mrCancel;
    for (const auto &button : buttons) {
        if (answer == button.Standard)
            return button.Result;
    }
    return mrCancel;
}

TModalResult MessageDlgWithCheck(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, bool &ACheck,
                                 const QString &ACheckText, int)
{
    return TaskMessageBox(QApplication::applicationDisplayName(), AMsg, QString(), ADlgType, AButtons, ACheck,
                          ACheckText);
}

void ErrorTaskDialog(const QString &ATitle, const QString &AText)
{
    QMessageBox box(QMessageBox::Critical, ATitle, AText, QMessageBox::Close);
    box.exec();
}
