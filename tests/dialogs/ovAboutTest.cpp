// The About window: the build's version, the picture for the screen's density, and links that
// show only with an address and open only https and mailto.
#include "dialogs/program/ovAbout.h"
#include "engine/globals/OrvoGlobalsVersion.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A left click on the label, as the window's event filter sees it.
void click(QWidget *AWidget)
{
    const QPointF at(2, 2);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Both events name the left button as the one that changed, but the set of buttons still
        // held is empty on release, as Qt reports it for a real mouse.
        QMouseEvent event(type, at, AWidget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(AWidget, &event);
    }
}

// The window's links open into AOpened instead of the desktop.
void recordOpened(TfrmAbout &AForm, QStringList &AOpened)
{
    // The list is held by reference, so it must still exist whenever a click can arrive. Returning
    // true tells the form that the address was opened.
    AForm.OpenUrl = [&AOpened](const QUrl &AUrl) {
        AOpened << AUrl.toString();
        return true;
    };
}

} // namespace

TEST(About, ShowsTheVersionOfTheBuild)
{
    // The pattern is anchored at both ends and wants exactly three groups of digits: "10.2.3"
    // matches, while "10.2" and "10.2.3-beta" do not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(GetAppVersion()).hasMatch())
        << GetAppVersion().toStdString();
    TfrmAbout form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ORVO-FTP 10"));
    // The form has to be shown first, or the last check would pass without the OK button doing
    // anything.
    form.show();
    EXPECT_EQ(form.lblVersion->text(), QStringLiteral("Version ") + GetAppVersion());
    EXPECT_EQ(form.width(), 400);
    form.btnOK->click();
    EXPECT_FALSE(form.isVisible());
}

TEST(About, LinkLinesShowOnlyWithAnAddress)
{
    const TAboutAddresses shipped = ShippedAboutAddresses();
    // The built-in addresses are all empty, which is why the "shipped" row below expects neither
    // link line.
    EXPECT_TRUE(shipped.Website.isEmpty() && shipped.SupportMail.isEmpty() && shipped.Maker.isEmpty());
    const struct
    {
        const char *Name;
        TAboutAddresses Addresses;
        bool Website;
        bool Support;
    } rows[] = {
        {"shipped", shipped, false, false},
        {"website", {QStringLiteral("https://example.org/"), QString(), QString()}, true, false},
        {"support", {QString(), QStringLiteral("help@example.org"), QString()}, false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TfrmAbout form(nullptr, row.Addresses);
        QStringList opened;
        // The recorder goes in before the form is shown or clicked, so no click of the test can
        // reach the desktop's browser.
        recordOpened(form, opened);
        form.show();
        EXPECT_EQ(form.lblWebsite->isVisible(), row.Website);
        EXPECT_EQ(form.lblSupport->isVisible(), row.Support);
        // No row gives a maker address, so a click on the picture has nothing to open and the list
        // must stay empty.
        click(form.imgMaker);
        EXPECT_EQ(opened, QStringList());
    }
}

TEST(About, LinksOpenHttpsAndMailtoOnlyAndTurnPurple)
{
    const struct
    {
        const char *Name;
        TAboutAddresses Addresses;
        QStringList Opened;
    } rows[] = {
        {"https",
         {QStringLiteral("https://example.org/orvo"), QStringLiteral("help@example.org"),
          QStringLiteral("https://example.org/maker")},
         {QStringLiteral("https://example.org/orvo"), QStringLiteral("mailto:help@example.org"),
          QStringLiteral("https://example.org/maker")}},
        {"other schemes",
         {QStringLiteral("file:///etc/passwd"), QStringLiteral("?subject=x"), QStringLiteral("javascript:alert(1)")},
         {}},
        {"plain http", {QStringLiteral("http://example.org/"), QString(), QString()}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TfrmAbout form(nullptr, row.Addresses);
        QStringList opened;
        recordOpened(form, opened);
        form.show();
        // The casts give the list a single element type. A hidden link is skipped because
        // sendEvent() would deliver the click to it all the same, which no user could do.
        for (QWidget *link : {static_cast<QWidget *>(form.lblWebsite), static_cast<QWidget *>(form.lblSupport),
                              static_cast<QWidget *>(form.imgMaker)})
            if (link->isVisible())
                click(link);
        EXPECT_EQ(opened, row.Opened);
        // This holds for every row, also where nothing was opened, so the colour alone does not
        // show that an address was followed.
        EXPECT_TRUE(form.lblWebsite->styleSheet().contains(QStringLiteral("purple")));
    }
}

TEST(About, PictureFollowsTheScreenDensity)
{
    // A ratio between two pictures takes the lower one, so 1.25 gives LOGO_1_0 and 1.75 gives
    // LOGO_1_5. Above the largest, as with 3.0, LOGO_2_0 is used.
    const struct
    {
        qreal Ratio;
        const char *Resource;
    } rows[] = {{1.0, "LOGO_1_0"}, {1.25, "LOGO_1_0"}, {1.5, "LOGO_1_5"},
                {1.75, "LOGO_1_5"}, {2.0, "LOGO_2_0"}, {3.0, "LOGO_2_0"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Ratio);
        const QString resource = AboutLogoResource(row.Ratio);
        EXPECT_TRUE(resource.contains(QLatin1String(row.Resource))) << resource.toStdString();
        const QPixmap picture(resource);
        // A missing resource yields a null picture of width 0, so the row stops here instead of
        // failing on a size that means nothing.
        ASSERT_FALSE(picture.isNull());
        // Every density has the same logical size.
        EXPECT_EQ(qRound(picture.width() / AboutLogoRatio(resource)), 400);
    }
}
