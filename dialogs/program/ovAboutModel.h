#pragma once
// What the About window shows and opens, without its widgets.
#include <QString>

class QUrl;

/// The addresses behind the About window's links; an empty one hides its line.
struct TAboutAddresses
{
    QString Website;     // the product's web page
    QString SupportMail; // the support e-mail address, without "mailto:"
    QString Maker;       // the maker's web page, behind its picture
};

/// The shipped addresses: the translated texts "ids_website" and "IDS_Keltrix", and no support
/// address. None is shipped today, so all three are empty.
TAboutAddresses ShippedAboutAddresses();

/// The resource of the product picture for the screen's device pixel ratio: ":/about/LOGO_1_0.svg"
/// up to 1.25, "LOGO_1_5" up to 1.75, "LOGO_2_0" above.
QString AboutLogoResource(qreal ADevicePixelRatio);
/// The device pixel ratio the picture of that resource is drawn for.
qreal AboutLogoRatio(const QString &AResource);

/// "Version x.y.z" of the build.
QString AboutVersionText();

/// Only https pages and mailto links leave the program; anything else a translation file may put
/// there (file:, a program's scheme) opens nothing.
bool IsOpenableAboutLink(const QUrl &AUrl);
