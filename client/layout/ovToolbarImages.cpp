#include "client/layout/ovToolbarImages.h"

#include <QBitmap>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

namespace {

struct TPicture
{
    int Index;
    const char *Name; // a theme name, or a resource path
};

// The pictures by list index.
constexpr TPicture Pictures[] = {
    {2, "starred-symbolic"},                        // favourites folder of the common list
    {11, "network-server-symbolic"},                // a site
    {12, "dialog-error-symbolic"},                  // transfer failed
    {19, "emblem-synchronizing-symbolic"},          // synchronisation task running
    {42, "starred-symbolic"},                       // a favourite
    {43, "folder-symbolic"},                        // a folder of sites or favourites
    {50, "preferences-system-symbolic"},            // Preferences pages
    {51, "network-transmit-receive-symbolic"},
    {52, "document-properties-symbolic"},
    {53, "preferences-desktop-display-symbolic"},
    {63, "object-select-symbolic"},                 // task completed
    {64, "media-playback-stop-symbolic"},           // transfer stopped
    {70, "preferences-desktop-keyboard-symbolic"},
    {71, "system-run-symbolic"},
    {74, "action-unavailable-symbolic"},            // cancelled
    {75, "document-open-recent-symbolic"},          // waiting
    {76, "go-up-symbolic"},                         // uploading
    {77, "dialog-warning-symbolic"},                // error
    {78, "media-playlist-repeat-symbolic"},         // retrying
    {79, "object-select-symbolic"},                 // transfer completed
    {80, "view-refresh-symbolic"},                  // second leg of a copy pending
    {81, "go-down-symbolic"},                       // downloading
    {82, "channel-secure-symbolic"},                // secure connection
    {85, ":/toolbar/filter.svg"},                   // filter active
    {94, "preferences-system-network-symbolic"},
    {115, ":/toolbar/certificate.svg"},             // certificate
};

// The picture at AIndex; empty for an index without one.
QIcon ToolbarImage(int AIndex)
{
    for (const TPicture &picture : Pictures) {
        if (picture.Index != AIndex)
            continue;
        const QString name = QLatin1String(picture.Name);
        return name.startsWith(u':') ? QIcon(name) : QIcon::fromTheme(name);
    }
    return QIcon();
}

// A picture for a 16-bit screen: each size is drawn from the full picture when asked for and its
// colours reduced; what is transparent stays so, as a mask.
class TReducedIconEngine : public QIconEngine
{
public:
    explicit TReducedIconEngine(const QIcon &AIcon) : FIcon(AIcon) {}

    QPixmap pixmap(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        return scaledPixmap(ASize, AMode, AState, 1.0);
    }
    QPixmap scaledPixmap(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState, qreal AScale) override
    {
        const QImage full =
            FIcon.pixmap(ASize, AScale, AMode, AState).toImage().convertToFormat(QImage::Format_ARGB32);
        if (full.isNull())
            return QPixmap();
        QPixmap result = QPixmap::fromImage(full.convertToFormat(QImage::Format_RGB16));
        result.setMask(QBitmap::fromImage(full.createAlphaMask()));
        result.setDevicePixelRatio(full.devicePixelRatio());
        return result;
    }
    void paint(QPainter *APainter, const QRect &ARect, QIcon::Mode AMode, QIcon::State AState) override
    {
        const qreal scale = APainter->device() ? APainter->device()->devicePixelRatio() : 1.0;
        APainter->drawPixmap(ARect, scaledPixmap(ARect.size(), AMode, AState, scale));
    }
    QSize actualSize(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        return FIcon.actualSize(ASize, AMode, AState);
    }
    QIconEngine *clone() const override { return new TReducedIconEngine(FIcon); }

private:
    QIcon FIcon;
};

// X11 calls nearly every desktop 24 bits deep and still draws alpha there: only a screen with
// fewer bits gets its pictures reduced.
QIcon AtColorDepth(const QIcon &AIcon, int ADepth)
{
    if (ADepth >= 24 || AIcon.isNull())
        return AIcon;
    return QIcon(new TReducedIconEngine(AIcon));
}

void FillList(TImageList &AList, int ASize)
{
    AList.IconSize = QSize(ASize, ASize);
    AList.Icons.clear();
    for (int i = 0; i < ToolbarImageCount; ++i)
        AList.Icons.append(AtColorDepth(ToolbarImage(i), AList.ColorDepth));
}

} // namespace

int ToolbarColorDepth(int AScreenDepth)
{
    return AScreenDepth == 16 || AScreenDepth == 32 ? AScreenDepth : 24;
}

void LoadToolbarImages(TImageList &ASmall, TImageList &AMedium, TImageList &ALarge)
{
    // Platforms without a desktop (offscreen, a bare X server) look for themes nowhere.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                           QStandardPaths::LocateDirectory)) {
        if (!paths.contains(folder))
            paths << folder;
    }
    QIcon::setThemeSearchPaths(paths);
    // The desktop's theme first; what it lacks, or everything without a desktop, comes from the
    // theme we install.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    FillList(ASmall, 16);
    FillList(AMedium, 24);
    FillList(ALarge, 32);
}

TImageList *GetImageList(int AIconSize, TImageList *ASmall, TImageList *AMedium, TImageList *ALarge)
{
    switch (AIconSize) {
    case 0:
        return ASmall;
    case 2:
        return ALarge;
    default:
        return AMedium;
    }
}
