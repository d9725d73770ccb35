/*
 * Puts translated texts onto a live form by turning each row key into an object name and a Qt
 * property. Translate walks the rows of the form and hands those with a text to ApplyControlText,
 * which finds the child, picks the property and writes it only where the object declares it. Names
 * are the sole link, so the form and its children need their object names before the binding is
 * constructed.
 */
#include "engine/ui/ovFormLangBinding.h"

#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// The tab widget that shows the page, or null.
QTabWidget *tabsOf(QObject *APage)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent; a page of a plain stack yields null.
    auto *stack = qobject_cast<QStackedWidget *>(APage->parent());
    return stack ? qobject_cast<QTabWidget *>(stack->parent()) : nullptr;
}

// The object's property that holds what the rows call a caption.
const char *captionProperty(QObject *AObject, bool AIsForm)
{
    if (AIsForm || qobject_cast<QDockWidget *>(AObject))
        return "windowTitle";
    if (qobject_cast<QMenu *>(AObject) || qobject_cast<QGroupBox *>(AObject))
        return "title";
    return "text";
}

bool setExisting(QObject *AObject, const QByteArray &AName, const QString &AText)
{
    // setProperty on an undeclared name would quietly add a dynamic property, so such names are
    // refused first.
    if (AObject->metaObject()->indexOfProperty(AName.constData()) < 0)
        return false;
    return AObject->setProperty(AName.constData(), AText);
}

} // namespace

bool ApplyControlText(QWidget *AForm, const QString &AComponent, const QString &AProperty, const QString &AText)
{
    QObject *object = AComponent.isEmpty() ? AForm : AForm->findChild<QObject *>(AComponent);
    if (!object)
        return false;
    if (AProperty == QLatin1String("Caption")) {
        if (QTabWidget *tabs = tabsOf(object)) {
            tabs->setTabText(tabs->indexOf(static_cast<QWidget *>(object)), AText);
            return true;
        }
        return setExisting(object, captionProperty(object, object == AForm), AText);
    }
    if (AProperty == QLatin1String("Hint")) {
        const bool tip = setExisting(object, "toolTip", AText);
        // Actions show their hint in the status bar too.
        const bool status = qobject_cast<QAction *>(object) && setExisting(object, "statusTip", AText);
        return tip || status;
    }
    // Qt property names start in lower case: "ReadOnly" becomes "readOnly".
    QString name = AProperty;
    if (!name.isEmpty())
        name[0] = name[0].toLower();
    return setExisting(object, name.toLatin1(), AText);
}

TFormLangBinding::TFormLangBinding(QWidget *AForm, TLangDispatcher &ADispatcher)
    : TLangComponent(ADispatcher), FForm(AForm)
{
    Translate();
}

void TFormLangBinding::Translate()
{
    if (!FForm)
        return;
    const QString formName = FForm->objectName();
    if (formName.isEmpty())
        return;
    const std::shared_ptr<const TTranslationTable> table = Dispatcher().Table();
    const int language = Dispatcher().ActiveLanguage();
    for (const QString &key : table->FormKeys(formName)) {
        const QString text = table->Text(key, language);
        if (text.isEmpty())
            continue;
        // "form.component.property", or "form.property" for the form itself.
        const QString rest = key.mid(formName.size() + 1);
        // For "frmWaitDialog.btnAbbruch.Caption" the rest is "btnAbbruch.Caption" and the dot is
        // at 10. Message rows such as "frmWaitDialog.strCompressingFolder" have no dot left; they
        // are tried as properties of the form, match none and change nothing.
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            ApplyControlText(FForm, QString(), rest, text);
        else
            ApplyControlText(FForm, rest.left(dot), rest.mid(dot + 1), text);
    }
}
