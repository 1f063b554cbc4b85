/*
 * Registers the widgets' resource sets and builds tinted icons and cursors from the images in
 * them. Registration hangs on the lifetime of one static object, so it is done before main in an
 * ordinary program. The icon functions look up a path by position, load it and bake the tinted
 * variants into pixmaps; a later palette change does not recolour icons already built.
 */
#include "ui/widgets/Icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

// The resource sets of the widgets, registered while the program is loaded.
// Q_INIT_RESOURCE has to be used outside any namespace.
static void registerWidgetResources()
{
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(cursors);
    Q_INIT_RESOURCE(panelicons);
}

static void unregisterWidgetResources()
{
    Q_CLEANUP_RESOURCE(panelicons);
    Q_CLEANUP_RESOURCE(cursors);
    Q_CLEANUP_RESOURCE(icons);
}

namespace {

struct WidgetResources
{
    WidgetResources() { registerWidgetResources(); }
    ~WidgetResources() { unregisterWidgetResources(); }
    WidgetResources(const WidgetResources &) = delete;
    WidgetResources &operator=(const WidgetResources &) = delete;
};

const WidgetResources widgetResources;

// The position in this table is the index panelIcon takes, so reordering entries changes the icon
// callers get. Plain strings are stored because a QPixmap needs the application object, which does
// not exist yet during static initialisation.
const char *const kPanelIcons[]
    = {"icons:Add.png", "icons:Remove.png", "icons:NullItem.png", "icons:FBListView.png", "icons:FBIconView.png"};

struct CursorEntry
{
    const char *path;
    int x;
    int y;
};

const CursorEntry kCursors[] = {
    {"cursors:CursorCross.png", 9, 9},
    {"cursors:CursorMove.png", 12, 12},
    {"cursors:CursorMoveDuplicate.png", 12, 12},
    {"cursors:CursorSizeAll.png", 12, 12},
    {"cursors:CursorZoom.png", 9, 9},
    {"cursors:CursorTranslate.png", 12, 12},
    {"cursors:CursorRotateNE.png", 9, 6},
    {"cursors:CursorRotateNW.png", 6, 9},
    {"cursors:CursorRotateSW.png", 6, 9},
    {"cursors:CursorRotateSE.png", 9, 9},
};

} // namespace

namespace Hueloom {
namespace UI {

void initialiseWidgetResources()
{
}

QImage tintedImage(const QImage &image, float alpha, QPalette::ColorRole role)
{
    if (image.isNull())
        return QImage();
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QColor tint = QGuiApplication::palette().color(role).lighter(120);
    // Alpha sets how far the multiply goes: a white pixel under a tint channel of 0.4 becomes 0.4
    // at alpha 1 and 0.7 at alpha 0.5.
    tint.setAlphaF(qBound(0.0f, alpha, 1.0f));
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(result.rect(), tint);
    // The fill also coloured the transparent pixels; keeping the result just where the original
    // has alpha brings back its shape.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, image);
    return result;
}

QIcon themedIcon(const QString &path, QPalette::ColorRole role)
{
    const QPixmap pixmap(path);
    const QImage image = pixmap.toImage();
    // An unreadable path yields null pixmaps all the way through, which addPixmap ignores, so the
    // caller gets a null icon.
    const QPixmap full = QPixmap::fromImage(tintedImage(image, 1.0f, role));
    QIcon icon;
    icon.addPixmap(full, QIcon::Selected, QIcon::Off);
    icon.addPixmap(full, QIcon::Normal, QIcon::On);
    icon.addPixmap(QPixmap::fromImage(tintedImage(image, 0.5f, role)), QIcon::Active, QIcon::Off);
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    return icon;
}

QIcon panelIcon(int index, QPalette::ColorRole role)
{
    if (index < 0 || index >= int(sizeof(kPanelIcons) / sizeof(kPanelIcons[0])))
        return QIcon();
    return themedIcon(QString::fromLatin1(kPanelIcons[index]), role);
}

QCursor resourceCursor(int index)
{
    // An index outside the table gives the default arrow cursor.
    if (index < 0 || index >= int(sizeof(kCursors) / sizeof(kCursors[0])))
        return QCursor();
    const CursorEntry &entry = kCursors[index];
    return QCursor(QPixmap(QString::fromLatin1(entry.path)), entry.x, entry.y);
}

} // namespace UI
} // namespace Hueloom
