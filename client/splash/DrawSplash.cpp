// Draws the splash pictures of the client at build time: "SPLASH_1_0.png", "SPLASH_1_5.png"
// and "SPLASH_2_0.png", one picture at 1, 1.5 and 2 times its base size of 480 x 280 pixels.
//
//   DrawSplash <output folder>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

// Coordinates in the drawing code are in these base units; the painter's scale turns them into
// pixels.
constexpr int BaseWidth = 480;
constexpr int BaseHeight = 280;

// An up and a down arrow side by side in a ring: files going both ways.
void drawEmblem(QPainter &painter, const QPointF &centre, qreal radius)
{
    // Line widths and arrow sizes are fractions of the radius, so the emblem keeps its proportions
    // at any size.
    painter.setPen(QPen(QColor(255, 255, 255, 230), radius * 0.12));
    painter.setBrush(QColor(255, 255, 255, 30));
    painter.drawEllipse(centre, radius, radius);
    const qreal shaft = radius * 0.55;
    const qreal head = radius * 0.3;
    const qreal gap = radius * 0.3;
    painter.setPen(QPen(QColor(255, 255, 255), radius * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The arrow head is an open line, and a brush would fill the triangle between its ends.
    painter.setBrush(Qt::NoBrush);
    // -1 draws the left arrow pointing up and 1 the right one pointing down, as y grows downwards.
    // For centre (96, 118) and radius 52 the left shaft runs at x 80.4 from y 146.6 to its tip at
    // 89.4, and the head's ends lie at y 105.
    for (int direction : {-1, 1}) {
        const qreal x = centre.x() + direction * gap;
        const QPointF tip(x, centre.y() + direction * shaft);
        QPainterPath arrow;
        arrow.moveTo(x, centre.y() - direction * shaft);
        arrow.lineTo(tip);
        arrow.moveTo(tip.x() - head * 0.8, tip.y() - direction * head);
        arrow.lineTo(tip);
        arrow.lineTo(tip.x() + head * 0.8, tip.y() - direction * head);
        painter.drawPath(arrow);
    }
}

QImage drawSplash(qreal scale)
{
    // A new QImage holds undefined pixels; the opaque sky drawn first covers the whole picture. At
    // scale 1.5 it measures 720 x 420.
    QImage image(qRound(BaseWidth * scale), qRound(BaseHeight * scale), QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Set before any drawing, so shapes and text are rendered at the final resolution and not
    // enlarged from a small picture.
    painter.scale(scale, scale);

    QLinearGradient sky(0, 0, BaseWidth, BaseHeight);
    sky.setColorAt(0, QColor(12, 44, 92));
    sky.setColorAt(1, QColor(8, 122, 134));
    painter.fillRect(QRectF(0, 0, BaseWidth, BaseHeight), sky);
    // A faint white light centred at (384, 56) that fades to nothing 288 units away. It is blended
    // over the sky, so it must come second.
    QRadialGradient glow(QPointF(BaseWidth * 0.8, BaseHeight * 0.2), BaseWidth * 0.6);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(0, 0, BaseWidth, BaseHeight), glow);

    drawEmblem(painter, QPointF(96, 118), 52);

    QFont title(QStringLiteral("DejaVu Sans"));
    // A pixel size, unlike a point size, does not depend on the screen's resolution, so the text
    // keeps its place beside the emblem, whose ring is centred on x 96 and ends near 151.
    title.setPixelSize(46);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(170, 70, 300, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ORVO-FTP"));
    QFont version = title;
    version.setPixelSize(30);
    painter.setPen(QColor(255, 214, 102));
    painter.drawText(QRectF(170, 124, 300, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("10"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(14);
    painter.setFont(subtitle);
    painter.setPen(QColor(220, 234, 245));
    painter.drawText(QRectF(170, 166, 300, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("FTP \u00B7 FTPS \u00B7 SFTP \u00B7 Dropbox"));
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.drawLine(QPointF(24, 226), QPointF(BaseWidth - 24, 226));
    return image;
}

} // namespace

// Returns 2 for a wrong call, 1 when a picture cannot be written and 0 when all three were, so a
// build step can tell the cases apart.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawSplash <output folder>\n");
        return 2;
    }
    // Qt needs the application object before fonts can be used, so it must exist before the first
    // drawSplash.
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const struct {
        qreal Scale;
        const char *Name;
    } pictures[] = {{1.0, "SPLASH_1_0.png"}, {1.5, "SPLASH_1_5.png"}, {2.0, "SPLASH_2_0.png"}};
    for (const auto &picture : pictures) {
        // The file format follows from the ".png" ending. The folder must already exist, since
        // saving does not create it. The first failure ends the run, and pictures written before
        // it stay.
        if (!drawSplash(picture.Scale).save(folder.filePath(QLatin1String(picture.Name)))) {
            std::fprintf(stderr, "DrawSplash: cannot write %s\n", picture.Name);
            return 1;
        }
    }
    return 0;
}
