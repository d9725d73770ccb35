/*
 * Copies option values between a model and a form, matching each model name to a child object of
 * that name and choosing the conversion by the widget's class. Filling and reading are mirror
 * images, so a control type handled in one needs the same branch in the other. Filling raises the
 * controls' signals, and handlers may write to the model meanwhile; reading changes no control.
 */
#include "dialogs/options/ovOptionsControls.h"

#include "dialogs/options/ovOptionsModel.h"
#include "engine/globals/ovServices.h"
#include "engine/translations/ovLangDispatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Marks a model name that stands for the ticked rows of a list: "abc.Checked" addresses the list
// "abc" and holds the texts of its ticked items.
const QString kCheckedSuffix = QStringLiteral(".Checked");

} // namespace

void FillOptionControls(QWidget &AForm, const TOptionsModel &AModel)
{
    // The handlers that run while the controls fill read them all back: take the values first.
    QList<std::pair<QString, QVariant>> values;
    // The range is still asked of the model inside the second loop; just the values are taken
    // beforehand.
    for (const QString &name : AModel.Names())
        values.append({name, AModel.Value(name)});
    for (const auto &[name, value] : values) {
        // The list's own name has to come earlier in Names(), because filling the items clears the
        // list and its ticks with it.
        if (name.endsWith(kCheckedSuffix)) {
            const QStringList checked = value.toStringList();
            auto *list = AForm.findChild<QListWidget *>(name.chopped(kCheckedSuffix.size()));
            // Unticked rows get an explicit state as well: an item without one shows no check box.
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(checked.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
            continue;
        }
        // A name without a control gives null, fails the casts below and is passed over.
        QObject *control = AForm.findChild<QObject *>(name);
        if (auto *box = qobject_cast<QCheckBox *>(control)) {
            box->setChecked(value.toBool());
        } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
            const TSpinRange range = AModel.Range(name);
            // The range goes in before the value, since a spin box clamps to its current limits:
            // 300 set under the default maximum of 99 would become 99.
            spin->setRange(range.Min, range.Max);
            spin->setSingleStep(range.Step);
            spin->setValue(value.toInt());
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            combo->setCurrentIndex(value.toInt());
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            edit->setText(value.toString());
        } else if (auto *list = qobject_cast<QListWidget *>(control)) {
            list->clear();
            list->addItems(value.toStringList());
        } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
            const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
            // The value is the position among the group's buttons, so 1 ticks the second one.
            for (int i = 0; i < buttons.size(); ++i)
                buttons[i]->setChecked(i == value.toInt());
        }
    }
}

void ReadOptionControls(const QWidget &AForm, TOptionsModel &AModel)
{
    for (const QString &name : AModel.Names()) {
        if (name.endsWith(kCheckedSuffix)) {
            QStringList checked;
            auto *list = AForm.findChild<QListWidget *>(name.chopped(kCheckedSuffix.size()));
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->checkState() == Qt::Checked)
                    checked << list->item(i)->text();
            }
            AModel.SetValue(name, checked);
            continue;
        }
        QObject *control = AForm.findChild<QObject *>(name);
        QVariant value;
        if (auto *box = qobject_cast<QCheckBox *>(control)) {
            value = box->isChecked();
        } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
            value = spin->value();
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            value = combo->currentIndex();
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            value = edit->text();
        } else if (auto *list = qobject_cast<QListWidget *>(control)) {
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items << list->item(i)->text();
            value = items;
        } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
            const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
            // Stays -1 when no button of the group is ticked.
            int checked = -1;
            for (int i = 0; i < buttons.size(); ++i) {
                if (buttons[i]->isChecked())
                    checked = i;
            }
            value = checked;
        }
        AModel.SetValue(name, value);
    }
}

// Drops the first four names: of six, the last two remain. Four or fewer, or no dispatcher, give
// an empty list.
QStringList FurtherLanguageNames()
{
    auto *translations = Supports<IMainTranslations>(MainForm());
    TLangDispatcher *dispatcher = translations ? translations->LangDispatcher() : nullptr;
    return dispatcher ? dispatcher->LangNames().mid(4) : QStringList();
}
