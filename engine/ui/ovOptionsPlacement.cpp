#include "engine/ui/ovOptionsPlacement.h"

#include "engine/options/ovOptions.h"
#include "platform/registry/RegIniFile.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace {

enum TShowCommand { swHide = 0, swNormal = 1, swMinimized = 2, swMaximized = 3 };

QString formsSection(const QString &section)
{
    return QStringLiteral("Forms\\") + section;
}

// A placement saved on a screen that is gone would put the window where nobody sees it: it moves
// onto the available area of the primary screen, no larger than that area.
QRect OnSomeScreen(const QRect &placement)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (screen->availableGeometry().intersects(placement))
            return placement;
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return placement;
    const QRect available = primary->availableGeometry();
    return QRect(available.topLeft(), placement.size().boundedTo(available.size()));
}

} // namespace

TFormPlacement FormPlacement(const QWidget *Form)
{
    TFormPlacement placement;
    if (!Form->isVisible())
        placement.ShowCmd = swHide;
    else if (Form->isMinimized())
        placement.ShowCmd = swMinimized;
    else if (Form->isMaximized())
        placement.ShowCmd = swMaximized;
    placement.Normal = Form->normalGeometry().isValid() ? Form->normalGeometry() : Form->geometry();
    return placement;
}

void SaveFormPlacement(const QString &Section, const TFormPlacement &Placement)
{
    const QRect &normal = Placement.Normal;
    TRegIniFile ini(OptionsRegistryKey.mid(1));
    const QString section = formsSection(Section);
    // The window system here has no placement flags; the value is kept for the stored layout.
    ini.WriteInteger(section, QStringLiteral("Flags"), 0);
    ini.WriteInteger(section, QStringLiteral("ShowCmd"), Placement.ShowCmd);
    ini.WriteInteger(section, QStringLiteral("PosLeft"), normal.left());
    ini.WriteInteger(section, QStringLiteral("PosTop"), normal.top());
    ini.WriteInteger(section, QStringLiteral("PosRight"), normal.left() + normal.width());
    ini.WriteInteger(section, QStringLiteral("PosBottom"), normal.top() + normal.height());
    ini.UpdateFile();
}

void SaveFormPlacement(const QString &Section, QWidget *Form)
{
    SaveFormPlacement(Section, FormPlacement(Form));
}

bool LoadFormPlacement(const QString &Section, QWidget *Form)
{
    const TRegIniFile ini(OptionsRegistryKey.mid(1));
    const QString section = formsSection(Section);
    Form->setWindowState(Qt::WindowNoState);
    const int showCmd = ini.ReadInteger(section, QStringLiteral("ShowCmd"), swHide);
    bool maximize = false;
    if (showCmd == swMaximized) {
        maximize = true;
        Form->setProperty("Tag", 2);
    }

    const QRect current = Form->geometry();
    const int left = ini.ReadInteger(section, QStringLiteral("PosLeft"), current.left());
    const int top = ini.ReadInteger(section, QStringLiteral("PosTop"), current.top());
    const int right = ini.ReadInteger(section, QStringLiteral("PosRight"), current.left() + current.width());
    const int bottom = ini.ReadInteger(section, QStringLiteral("PosBottom"), current.top() + current.height());
    if (right <= left || bottom <= top)
        return false;
    // With nothing stored the window system places the window: a position set here would put
    // the client area at the screen's corner and the title bar above it.
    if (!ini.ValueExists(section, QStringLiteral("PosLeft")) && !ini.ValueExists(section, QStringLiteral("PosTop"))) {
        if (maximize)
            Form->setWindowState(Qt::WindowMaximized);
        return true;
    }
    Form->setGeometry(OnSomeScreen(QRect(left, top, right - left, bottom - top)));
    // A hidden form keeps its state for when it is shown; nothing here shows it.
    if (maximize)
        Form->setWindowState(Qt::WindowMaximized);
    return true;
}
