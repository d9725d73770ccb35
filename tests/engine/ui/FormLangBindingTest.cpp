// The form binding: control texts reach the widgets and actions by object name and property, a
// form takes its own rows only, and its texts follow the language.
#include "engine/ui/ovFormLangBinding.h"
#include "tests/support/MessageTextsScope.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// A small form with one object of each kind the rows name.
struct TFixtureForm
{
    // The objects are created with Form as their parent, so Form deletes them and the fixture
    // keeps no pointers; tests look them up by object name.
    TFixtureForm()
    {
        Form.setObjectName(Q("frmFixture"));
        const auto named = [](QObject *AObject, const char *AName) { AObject->setObjectName(Q(AName)); };
        named(new QPushButton(&Form), "btnGo");
        named(new QLabel(&Form), "lblName");
        named(new QGroupBox(&Form), "grpOptions");
        named(new QMenu(&Form), "mnuFile");
        named(new QLineEdit(&Form), "edtName");
        named(new QAction(&Form), "aConnect");
        auto *tabs = new QTabWidget(&Form);
        // Created without a parent; addTab hands it to the tab widget, which puts it below Form,
        // where findChild reaches it.
        auto *page = new QWidget;
        named(page, "tabLocal");
        tabs->addTab(page, Q("Local"));
    }
    QDialog Form;
};

TEST(FormLangBinding, ControlTextsReachTheirProperty)
{
    TFixtureForm fixture;
    QWidget *form = &fixture.Form;
    struct TCase
    {
        const char *Component;
        // The property as the row key names it. One name can lead to different Qt properties:
        // "Caption" is the text of a button, the title of a group box or menu, and the window
        // title of the form.
        const char *Property;
        const char *QtProperty; // null: the tab text of a page
        bool Applied;
    } const cases[] = {
        {"btnGo", "Caption", "text", true},
        {"lblName", "Caption", "text", true},
        {"grpOptions", "Caption", "title", true},
        {"mnuFile", "Caption", "title", true},
        {"aConnect", "Caption", "text", true},
        {"aConnect", "Hint", "toolTip", true},
        {"aConnect", "Hint", "statusTip", true},
        {"btnGo", "Hint", "toolTip", true},
        {"edtName", "Text", "text", true},
        {"", "Caption", "windowTitle", true},
        {"tabLocal", "Caption", nullptr, true},
        {"btnMissing", "Caption", nullptr, false},
        {"btnGo", "NoSuchProperty", nullptr, false},
    };
    for (const TCase &c : cases) {
        // Built from component and property, so "aConnect Hint" landing in the caption, or the
        // other way round, would not pass.
        const QString text = QStringLiteral("%1 %2").arg(Q(c.Component), Q(c.Property));
        EXPECT_EQ(ApplyControlText(form, Q(c.Component), Q(c.Property), text), c.Applied) << text.toStdString();
        if (!c.Applied)
            continue;
        // An empty component name means the form itself.
        QObject *object = *c.Component ? form->findChild<QObject *>(Q(c.Component)) : form;
        if (c.QtProperty) {
            EXPECT_EQ(object->property(c.QtProperty).toString(), text) << text.toStdString();
        } else {
            auto *tabs = form->findChild<QTabWidget *>();
            // Pages have no caption property of their own, so the text is read from the tab that
            // shows the page. The cast holds because the one applied case without a Qt property
            // names a plain QWidget.
            EXPECT_EQ(tabs->tabText(tabs->indexOf(static_cast<QWidget *>(object))), text);
        }
    }
}

TEST(FormLangBinding, AFormTakesItsOwnRowsInTheActiveLanguage)
{
    const auto table = BuiltInTableWith({});
    // "frmFixtureOther" starts with the same letters and has a button of the same name; its text
    // must not end up on this form's button.
    constexpr TTranslationRow rows[] = {
        {"frmFixture.btnGo.Caption", "Go"},
        {"frmFixture.Caption", "Fixture"},
        {"frmFixture.lblName.Caption", "Name"},
        {"frmFixtureOther.btnGo.Caption", "Other form"},
    };
    table->AddRows(rows);
    // Only the button gets a German text, which leaves the label to show the fallback.
    table->SetText(Q("frmFixture.btnGo.Caption"), 2, Q("[de] Los"));
    TLangDispatcher dispatcher(table);
    TFixtureForm fixture;
    auto *button = fixture.Form.findChild<QPushButton *>(Q("btnGo"));
    auto *label = fixture.Form.findChild<QLabel *>(Q("lblName"));

    // The constructor already applies the texts, before any switch. The object names must be set
    // by then, as the rows are found through them.
    auto binding = std::make_unique<TFormLangBinding>(&fixture.Form, dispatcher);
    EXPECT_EQ(button->text(), Q("Go"));
    EXPECT_EQ(fixture.Form.windowTitle(), Q("Fixture"));
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(button->text(), Q("[de] Los"));
    EXPECT_EQ(label->text(), Q("Name")); // no German text: English
    dispatcher.SetActiveLanguage(1);
    EXPECT_EQ(button->text(), Q("Go"));

    // A binding that outlives its form does nothing.
    auto orphan = std::make_unique<QDialog>();
    orphan->setObjectName(Q("frmFixture"));
    TFormLangBinding orphanBinding(orphan.get(), dispatcher);
    orphan.reset();
    // The orphaned binding is still alive during this switch and must cope with its deleted form,
    // while the button shows that the other binding was served as usual.
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(button->text(), Q("[de] Los"));
}

// A unit above the engine brings its rows through a registrar.
constexpr TTranslationRow RegisteredRows[] = {{"frmRegistered.btnGo.Caption", "Registered go"}};
// Built during static initialization, before a test body runs. The rows are a namespace-scope
// array, so they last as long as the program does.
const TTranslationRowsRegistrar Registrar(RegisteredRows);

TEST(FormLangBinding, RegisteredRowsAreBuiltIn)
{
    QDialog form;
    form.setObjectName(Q("frmRegistered"));
    auto *button = new QPushButton(&form);
    button->setObjectName(Q("btnGo"));
    // Uses the built-in table with nothing added by the test, so the button's text can only have
    // come through the registrar.
    TLangDispatcher dispatcher;
    TFormLangBinding binding(&form, dispatcher);
    EXPECT_EQ(button->text(), Q("Registered go"));
}

} // namespace
