#pragma once
// Looking at another program's windows on an X server (Xvfb) from the outside, with xdotool and
// ImageMagick's import: find a window by title, ask where it stands, capture it.
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSet>
#include <QStringList>

namespace xwindow_detail {

// Runs an X tool to its end; its standard output, empty after a failure.
inline QString runTool(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// The ids of the shown windows whose property (xdotool's "--name", "--class") matches the
// regular expression.
inline QStringList searchShown(const char *property, const QString &pattern, const QProcessEnvironment &environment)
{
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QLatin1String(property), pattern},
                   environment)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace xwindow_detail

// The ids of the shown windows whose title matches the regular expression.
inline QStringList FindShownWindows(const QString &titlePattern, const QProcessEnvironment &environment)
{
    return xwindow_detail::searchShown("--name", titlePattern, environment);
}

// The ids of the shown windows whose class (the second part of WM_CLASS) matches the regular
// expression.
inline QStringList FindShownWindowsOfClass(const QString &classPattern, const QProcessEnvironment &environment)
{
    return xwindow_detail::searchShown("--class", classPattern, environment);
}

// Where a window stands on the screen and its size; empty when it cannot be had.
inline QRect WindowGeometry(const QString &id, const QProcessEnvironment &environment)
{
    QRect geometry;
    const QStringList lines = xwindow_detail::runTool(QStringLiteral("xdotool"),
                                                      {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id},
                                                      environment)
                                  .split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("X=")))
            geometry.moveLeft(value.toInt());
        else if (line.startsWith(QLatin1String("Y=")))
            geometry.moveTop(value.toInt());
        else if (line.startsWith(QLatin1String("WIDTH=")))
            geometry.setWidth(value.toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            geometry.setHeight(value.toInt());
    }
    return geometry;
}

// The window's area of the screen as a person sees it, the program's other windows above it
// included (X keeps no picture of a covered part of a window); null when it cannot be captured.
inline QImage CaptureWindow(const QString &id, const QProcessEnvironment &environment)
{
    const QRect area = WindowGeometry(id, environment);
    if (area.isEmpty())
        return QImage();
    QProcess import;
    import.setProcessEnvironment(environment);
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                  QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
                  QStringLiteral("+repage"), QStringLiteral("png:-")});
    if (!import.waitForFinished(30000) || import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0)
        return QImage();
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

// True when the window has not been drawn yet: one colour only, or mostly black, which is what X
// shows where a window has not painted (a splash that was above it may still show in the rest).
inline bool IsUnpaintedImage(const QImage &image)
{
    QSet<QRgb> colours;
    qsizetype samples = 0;
    qsizetype black = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(pixel);
            ++samples;
            if (qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0)
                ++black;
        }
    }
    return colours.size() < 2 || black * 2 > samples;
}
