#pragma once
// Looking at another program's windows on an X server (Xvfb) from the outside, with xdotool and
// ImageMagick's import: find a window by title, ask its size, capture it.
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSize>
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

} // namespace xwindow_detail

// The ids of the shown windows whose title matches the regular expression.
inline QStringList FindShownWindows(const QString &titlePattern, const QProcessEnvironment &environment)
{
    return xwindow_detail::runTool(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    titlePattern},
                                   environment)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The size of a window; empty when it cannot be had.
inline QSize WindowSize(const QString &id, const QProcessEnvironment &environment)
{
    QSize size;
    const QStringList lines = xwindow_detail::runTool(QStringLiteral("xdotool"),
                                                      {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id},
                                                      environment)
                                  .split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("WIDTH=")))
            size.setWidth(line.mid(6).toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

// The window's picture as the X server has it; null when it cannot be captured.
inline QImage CaptureWindow(const QString &id, const QProcessEnvironment &environment)
{
    QProcess import;
    import.setProcessEnvironment(environment);
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), id, QStringLiteral("png:-")});
    if (!import.waitForFinished(30000) || import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0)
        return QImage();
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

// True when the picture has a single colour (or none): nothing has been drawn.
inline bool IsBlankImage(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; y += 2) {
        for (int x = 0; x < image.width() && colours.size() < 2; x += 2)
            colours.insert(image.pixel(x, y));
    }
    return colours.size() < 2;
}
