// Draws the program's icon at build time from its SVG, one PNG picture a size, for the
// desktop's icon theme:
//
//   DrawIcon <svg file> <output folder> <size>...   writes <output folder>/<size>.png
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: DrawIcon <svg file> <output folder> <size>...\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        QImageReader reader(source);
        // Drawn at the size itself rather than scaled down from a large picture: sharper.
        reader.setScaledSize(QSize(size, size));
        const QImage picture = reader.read();
        const QString target = folder + QStringLiteral("/%1.png").arg(size);
        if (size <= 0 || picture.isNull() || !picture.save(target)) {
            std::fprintf(stderr, "DrawIcon: cannot draw %s at %s: %s\n", argv[1], argv[i],
                         qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
