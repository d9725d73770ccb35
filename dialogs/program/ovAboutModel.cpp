/*
 * Supplies the About window with its addresses, its picture for the screen's scale, its version
 * text and the rule for which links may be opened.
 */
#include "dialogs/program/ovAboutModel.h"

#include "engine/globals/OrvoGlobalsVersion.h"
#include "engine/globals/ovServices.h"
#include "engine/translations/ovBuiltInTranslations.h"

#include <QUrl>

namespace {

constexpr TTranslationRow kAboutModelRows[] = {
    {"frmAbout.Caption", "ORVO-FTP 10"},
    {"IDS_AboutVersion", "Version %s"},
    {"frmAbout.lblWebsite.Caption", "Visit Orvo-FTP website"},
    {"frmAbout.lblSupport.Caption", "Technical support"},
    {"frmAbout.btnOK.Caption", "OK"},
};
const TTranslationRowsRegistrar kAboutModelRegistrar{kAboutModelRows};

} // namespace

TAboutAddresses ShippedAboutAddresses()
{
    // The order follows the struct: website, support, maker. An untranslated text falls back to an
    // empty string, which the window takes as no address.
    return {MainText(QStringLiteral("ids_website"), QString()), QString(),
            MainText(QStringLiteral("IDS_Keltrix"), QString())};
}

QString AboutLogoResource(qreal ADevicePixelRatio)
{
    // The limits lie halfway between the drawn ratios 1.0, 1.5 and 2.0, so the nearest picture
    // wins; exactly 1.25 still takes the smallest.
    if (ADevicePixelRatio <= 1.25)
        return QStringLiteral(":/about/LOGO_1_0.svg");
    if (ADevicePixelRatio <= 1.75)
        return QStringLiteral(":/about/LOGO_1_5.svg");
    return QStringLiteral(":/about/LOGO_2_0.svg");
}

qreal AboutLogoRatio(const QString &AResource)
{
    if (AResource.endsWith(QLatin1String("LOGO_1_5.svg")))
        return 1.5;
    return AResource.endsWith(QLatin1String("LOGO_2_0.svg")) ? 2.0 : 1.0;
}

QString AboutVersionText()
{
    return MainText(QStringLiteral("IDS_AboutVersion"), QStringLiteral("Version %s"))
        .replace(QLatin1String("%s"), GetAppVersion());
}

bool IsOpenableAboutLink(const QUrl &AUrl)
{
    if (!AUrl.isValid())
        return false;
    // A mailto URL has no host; its address is the path, so that is what must not be empty.
    if (AUrl.scheme() == QLatin1String("mailto"))
        return !AUrl.path().isEmpty();
    return AUrl.scheme() == QLatin1String("https") && !AUrl.host().isEmpty();
}
