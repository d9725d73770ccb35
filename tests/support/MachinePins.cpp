#include "MachinePins.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The machine's desktop (its applications, MIME cache, default applications, icon themes,
// terminals named in the system's configuration) must change no result: the system data and
// configuration folders are folders of the run, which lend only the MIME database and the icon
// theme that install-deps brings, what every program reads and no desktop changes.
void PinDesktopFolders(const QTemporaryDir &ARoot)
{
    const QString data = ARoot.filePath(QStringLiteral("system-data"));
    const QString config = ARoot.filePath(QStringLiteral("system-config"));
    QDir().mkpath(data + QStringLiteral("/icons"));
    QDir().mkpath(config);
    for (const char *shared : {"mime", "icons/Adwaita"})
        QFile::link(QStringLiteral("/usr/share/") + QLatin1String(shared), data + u'/' + QLatin1String(shared));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config));
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("TERMINAL");
}

// The fonts of install-deps alone, whatever else the machine has; a family the run does not have
// falls back to sans-serif, as on every desktop. The fixed font is Noto Sans Mono, as on many
// desktops: fontconfig does not mark it fixed-pitch, which the program must cope with.
constexpr const char *kFontFiles[] = {
    "dejavu/DejaVuSans.ttf",      "dejavu/DejaVuSans-Bold.ttf",     "dejavu/DejaVuSansMono.ttf",
    "dejavu/DejaVuSansMono-Bold.ttf", "dejavu/DejaVuSerif.ttf",     "dejavu/DejaVuSerif-Bold.ttf",
    "noto/NotoSansMono-Regular.ttf",  "noto/NotoSansMono-Bold.ttf", "noto/NotoMono-Regular.ttf",
};

constexpr const char kFontsConf[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>%1</dir>
  <cachedir>%2</cachedir>
  <match target="pattern"><edit name="family" mode="append_last"><string>sans-serif</string></edit></match>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>Noto Sans Mono</family><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
)";

void PinFonts(const QTemporaryDir &ARoot)
{
    const QString fonts = ARoot.filePath(QStringLiteral("fonts"));
    QDir().mkpath(fonts);
    for (const char *file : kFontFiles) {
        const QString source = QStringLiteral("/usr/share/fonts/truetype/") + QLatin1String(file);
        QFile::link(source, fonts + u'/' + source.section(u'/', -1));
    }
    const QString conf = ARoot.filePath(QStringLiteral("fonts.conf"));
    QFile out(conf);
    if (out.open(QIODevice::WriteOnly))
        out.write(QString::fromLatin1(kFontsConf).arg(fonts, ARoot.filePath(QStringLiteral("fontconfig-cache"))).toUtf8());
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
    qunsetenv("FONTCONFIG_PATH");
}

// Numbers, dates and sorting as CI has them; a case that needs a zone sets its own (ZoneScope).
void PinLocaleAndZone()
{
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    qputenv("TZ", "UTC");
}

// No desktop theme, style or scaling of Qt's, and no session bus of the user's: a case that needs
// a bus starts its own.
void PinDesktopSession()
{
    for (const char *variable : {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR",
                                 "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING",
                                 "DBUS_SESSION_BUS_ADDRESS"})
        qunsetenv(variable);
}

} // namespace

void PinMachine(const QTemporaryDir &ARoot)
{
    PinDesktopFolders(ARoot);
    PinFonts(ARoot);
    PinLocaleAndZone();
    PinDesktopSession();
}
