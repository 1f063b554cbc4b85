#include "renderer/canvas/obexporter.h"

#include "base/Colors.h"
#include "base/IProgressListener.h"
#include "base/SaveFile.h"
#include "base/Settings.h"
#include "io/writers/ImageWriter.h"
#include "model/base/Asset.h"
#include "model/base/VectorImage.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obpreorderiterator.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obtransform.h"
#include "model/canvas/obvariation.h"
#include "model/vars/ResourceVariations.h"
#include "renderer/canvas/obimagerendermanager.h"
#include "renderer/imageutils/ToColorSpaceImageProcessing.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/TexturePixels.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>

#include <atomic>
#include <cmath>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <vector>

namespace Hueloom {
namespace Canvas {
namespace Export {

namespace {

std::atomic<int> loadingWaitMsecs{30000};

struct DocumentNames
{
    QString project;
    QString document;
};

DocumentNames namesOf(const QList<VariationSP> &variations)
{
    DocumentNames names;
    if (variations.isEmpty() || !variations.first() || !variations.first()->owningSheet())
        return names;
    Document *document = variations.first()->owningSheet()->owningDocument();
    if (!document)
        return names;
    if (Brookhold::Resource *resource = document->owningResource())
        names.document = resource->name().split(QLatin1Char('.')).first();
    if (Project *project = document->owningProject()) {
        if (const Brookhold::ResourceSP directory = project->projectDirectory().resource())
            names.project = directory->name();
    }
    return names;
}

QSize sheetPixels(const SheetItem *sheet)
{
    const QSizeF size = sheet->size();
    return QSize(int(std::floor(size.width() + 0.5)), int(std::floor(size.height() + 0.5)));
}

// Why a sheet cannot become an image file: no area, or more pixels than one
// image holds (4 bytes each, at most 2 GiB); empty when it can. Asked before
// anything is drawn at that size.
QString sheetSizeFailure(const SheetItem *sheet)
{
    const QSize size = sheetPixels(sheet);
    const qint64 bytes = qint64(size.width()) * qint64(size.height()) * 4;
    if (!size.isEmpty() && bytes <= std::numeric_limits<int>::max())
        return QString();
    return QCoreApplication::translate("Hueloom::Canvas::Export::Exporter",
                                       "Sheet \"%1\" cannot be exported at %2 x %3 pixels: %4\n")
        .arg(sheet->name())
        .arg(size.width())
        .arg(size.height())
        .arg(size.isEmpty() ? QCoreApplication::translate("Hueloom::Canvas::Export::Exporter", "it has no area")
                            : QCoreApplication::translate("Hueloom::Canvas::Export::Exporter",
                                                          "an image holds at most 536870911 pixels"));
}

QString sheetSizeFailure(const QList<VariationSP> &variations)
{
    for (const VariationSP &variation : variations) {
        const QString failure = sheetSizeFailure(variation->owningSheet());
        if (!failure.isEmpty())
            return failure;
    }
    return QString();
}

// Rendered sheets and layers are 8 bits a channel; item sources of more are
// kept at 16 in the formats whose files hold that.
bool holdsSixteenBits(const QString &extension)
{
    const QString format = extension.toLower();
    return format == QLatin1String("png") || format == QLatin1String("tif") || format == QLatin1String("tiff");
}

quint16 toSample(float value)
{
    return quint16(std::lround(double(qBound(0.0f, value, 1.0f)) * 65535.0));
}

quint8 toByte(float value)
{
    return quint8(std::lround(double(qBound(0.0f, value, 1.0f)) * 255.0));
}

// A texture read as floats into a straight-alpha image of 8 or 16 bits a
// channel: alpha is divided out before linear content is encoded as sRGB, so
// the curve sees the colour and not the colour times its coverage.
QImage straightImageOf(const OpenGL::Texture &texture, bool linear, bool premultiplied, bool wide)
{
    const std::vector<float> pixels = OpenGL::textureFloatsTopFirst(texture);
    if (pixels.empty())
        return QImage();
    const int width = texture.width();
    const int height = texture.height();
    QImage image(width, height, wide ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < height; ++y) {
        const float *row = pixels.data() + size_t(y) * size_t(width) * 4u;
        uchar *line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            Colors::Float::Rgba c{row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
            if (premultiplied) {
                if (c.a > 0.0f) {
                    c.r /= c.a;
                    c.g /= c.a;
                    c.b /= c.a;
                } else {
                    c.r = c.g = c.b = 0.0f;
                }
            }
            if (linear)
                c = Colors::Float::linearToSRgb(c);
            if (wide)
                reinterpret_cast<QRgba64 *>(line)[x]
                    = QRgba64::fromRgba64(toSample(c.r), toSample(c.g), toSample(c.b), toSample(c.a));
            else
                reinterpret_cast<QRgb *>(line)[x] = qRgba(toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
        }
    }
    return image;
}

bool isShown(BaseItem *item)
{
    for (BaseItemSP at(item); at; at = at->parentItem()) {
        if (at->isHidden())
            return false;
    }
    return true;
}

// Content that loads in the background is waited for, up to the limit, since
// a file without it would look complete; answers the first item still loading.
BaseItem *stillLoading(const QList<BaseItem *> &items, Variation *variation)
{
    QElapsedTimer waited;
    waited.start();
    QCoreApplication *application = QCoreApplication::instance();
    // The notices of a finished load reach the application's thread alone:
    // another thread waits for the load itself.
    if (application && application->thread() != QThread::currentThread()) {
        for (BaseItem *item : items) {
            const ObjectPointer<BaseItemState> state = variation->getStateFor<BaseItemState>(item, false);
            if (state && state->isLoading())
                state->finishLoading();
        }
    }
    for (;;) {
        BaseItem *loading = nullptr;
        for (BaseItem *item : items) {
            const ObjectPointer<BaseItemState> state = variation->getStateFor<BaseItemState>(item, false);
            if (state && state->isLoading()) {
                loading = item;
                break;
            }
        }
        if (!loading || waited.elapsed() >= loadingWaitMsecs.load())
            return loading;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

QList<BaseItem *> shownItemsOf(SheetItem *sheet)
{
    QList<BaseItem *> items;
    for (PreorderIterator it(sheet); !it.done(); it.next()) {
        if (isShown(it.currentPtr()))
            items.append(it.currentPtr());
    }
    return items;
}

// A palette item without a palette of its own shows its variation's. A
// variation that holds no state of such an item would draw the working
// variation's, with the working variation's palette: it gets its own copy,
// which takes up the variation's palette.
void holdOwnPaletteStates(Variation *variation)
{
    SheetItem *sheet = variation ? variation->owningSheet() : nullptr;
    Variation *working = sheet ? sheet->workingVariation() : nullptr;
    if (!working || working == variation)
        return;
    for (PreorderIterator it(sheet); !it.done(); it.next()) {
        auto *item = qobject_cast<PaletteItem *>(it.currentPtr());
        if (!item || !item->brookhold().stringIdentifier().isEmpty() || variation->containsObject(item))
            continue;
        const ObjectStateSP state = working->getStateFor(item, false);
        if (state)
            variation->addState(ObjectStateSP(state->clone(item, variation)));
    }
}

QString notRendered(BaseItem *item)
{
    return Exporter::tr("Rendering \"%1\" failed: its content did not finish loading.\n").arg(item->name());
}

// A 3D item whose project is missing or did not load draws only the failed
// drawing, so a file with it would pass for the product's picture.
QString withoutProject(const QList<BaseItem *> &items, Variation *variation)
{
    for (BaseItem *item : items) {
        const ObjectPointer<SlxItemState> state = variation->getStateFor<SlxItemState>(item, false);
        if (state && !state->isItemValid())
            return Exporter::tr("Rendering \"%1\" failed: its 3D project is missing or could not be loaded.\n")
                .arg(item->name());
    }
    return QString();
}

// The pictures whose artwork is gone: they export as their placeholder.
QStringList missingArtwork(const QList<BaseItem *> &items, Variation *variation)
{
    QStringList names;
    for (BaseItem *item : items) {
        const ObjectPointer<ImageItemState> image = variation->getStateFor<ImageItemState>(item, false);
        if (image && !image->isItemValid())
            names.append(item->name());
    }
    return names;
}

// Why the items cannot be rendered as they are meant to look; empty when
// they can (after waiting for content that is still loading).
QString cannotRender(const QList<BaseItem *> &items, Variation *variation)
{
    if (BaseItem *loading = stillLoading(items, variation))
        return notRendered(loading);
    return withoutProject(items, variation);
}

bool cancelled(IProgressListener *listener)
{
    return listener && listener->isCancelled();
}

void advance(IProgressListener *listener, int step)
{
    if (listener)
        listener->advance(step);
}

int countAllItems(SheetItem *sheet)
{
    int count = 0;
    for (PreorderIterator it(sheet); !it.done(); it.next())
        ++count;
    return count;
}

int layeredStepCount(const QList<VariationSP> &variations)
{
    int steps = 0;
    SheetItem *previous = nullptr;
    int count = 0;
    for (const VariationSP &variation : variations) {
        SheetItem *sheet = variation ? variation->owningSheet() : nullptr;
        if (sheet != previous) {
            count = sheet ? countAllItems(sheet) : 0;
            previous = sheet;
        }
        steps += count;
    }
    return steps;
}

// A PDF being written for one sheet. The pages are gathered in memory and
// saved in one checked write at the end: the PDF engine does not notice short
// writes to its device, so a full disk would otherwise leave a cut file.
struct PdfFile
{
    std::unique_ptr<QBuffer> pages;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    QString path;
    bool firstPage = true;

    bool isOpen() const { return bool(pages); }

    void open(const QString &target)
    {
        path = target;
        pages = std::make_unique<QBuffer>();
        pages->open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(pages.get());
        firstPage = true;
    }

    // The finished document; false when the engine failed.
    bool close(QByteArray &bytes)
    {
        bool ok = true;
        if (painter) {
            ok = painter->end();
            painter.reset();
        }
        writer.reset();
        if (pages)
            bytes = pages->data();
        pages.reset();
        return ok;
    }

    bool addPage(const QImage &image, float dpi)
    {
        if (image.isNull())
            return false;
        const float ptWidth = std::ceil(float(image.width()) / dpi * 72.0f);
        const float ptHeight = std::ceil(float(image.height()) / dpi * 72.0f);
        const QPageSize pageSize(QSizeF(ptWidth, ptHeight), QPageSize::Point, QStringLiteral("Project Size"),
                                 QPageSize::ExactMatch);
        writer->setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point,
                                          QMarginsF(0, 0, 0, 0)));
        writer->setResolution(int(dpi));
        if (firstPage) {
            painter = std::make_unique<QPainter>();
            if (!painter->begin(writer.get()))
                return false;
            firstPage = false;
        } else if (!writer->newPage()) {
            return false;
        }
        painter->drawImage(QPointF(0, 0), image);
        return true;
    }
};

// Releases the render manager's GL resources when the export ends, however
// it ends.
struct RenderManagerRelease
{
    void operator()(ImageRenderManager *manager) const
    {
        manager->release();
        delete manager;
    }
};

// One export call: the folder checked (and made when missing), the name
// context built once, the render manager, and the writing of every file.
class ExportSession
{
    Q_DECLARE_TR_FUNCTIONS(Hueloom::Canvas::Export::Exporter)

public:
    ExportSession(const QList<VariationSP> &variations, float dpi, const QString &folder, const QString &pattern,
                  const QString &extension, int quality)
        : m_variations(variations)
        , m_dpi(dpi)
        , m_dotsPerMeter(Exporter::convertDotsPerInchToDotsPerMeter(dpi))
        , m_quality(quality)
    {
        const DocumentNames names = namesOf(variations);
        m_names.pattern = pattern;
        m_names.folder = folder;
        m_names.extension = extension;
        m_names.projectName = names.project;
        m_names.documentName = names.document;
        m_names.usedNames = &m_usedNames;
    }

    ~ExportSession()
    {
        // The GL resources go while the export's context is still current.
        m_manager.reset();
        SlxItemState::releaseSpareRenderers();
        m_glScope.reset();
        if (m_failed)
            removeCreatedFolders();
    }

    // The checks before anything is rendered; pdf is a format of the flat
    // export only. The export's own context is made current when asked.
    QString begin(IProgressListener *listener, int steps, bool allowPdf, bool ownContext)
    {
        if (m_variations.isEmpty())
            return fail(tr("No variations to export"));
        // The files store dots per metre as an int; PDF pages are sized by it.
        if (!std::isfinite(m_dpi) || m_dpi <= 0.0f
            || double(m_dpi) * 39.37007874015748 > double(std::numeric_limits<int>::max()))
            return fail(tr("Invalid resolution: %1 dpi").arg(double(m_dpi)));
        for (const VariationSP &variation : m_variations) {
            if (!variation || !variation->owningSheet())
                return fail(tr("The variation \"%1\" belongs to no open document: nothing was exported")
                                .arg(variation ? variation->name() : QString()));
        }
        const bool pdf = allowPdf && m_names.extension.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
        if (!pdf && !Writers::ImageWriter::isSupportedFormat(m_names.extension))
            return fail(tr("Unsupported image format: %1").arg(m_names.extension.toLower()));
        const QString folderFailure = checkFolder();
        if (!folderFailure.isEmpty())
            return fail(folderFailure);
        // The items keep what they read: a file changed on disk since is
        // read again here, or the export would show it as it was.
        if (Brookhold::Manager *manager = Brookhold::Manager::InstancePtr())
            manager->readAgainWhatChangedOnDisk();
        if (ownContext)
            m_glScope = std::make_unique<OpenGL::ScopedGLContext>();
        if (listener) {
            listener->setMaximum(steps);
            listener->advance(0);
        }
        return QString();
    }

    // The result of the export; a failure takes away the folders it made.
    // Files written with placeholders are kept, and the text names them.
    QString finish(const QString &result)
    {
        m_failed = !result.isEmpty() && result != tr("Export cancelled");
        if (result.isEmpty() && !m_missingArtwork.isEmpty())
            return tr("Exported with missing artwork, shown as placeholders: %1\n")
                .arg(m_missingArtwork.join(QStringLiteral(", ")));
        return result;
    }

    void noteMissingArtwork(const QList<BaseItem *> &items, Variation *variation)
    {
        for (const QString &name : missingArtwork(items, variation))
            if (!m_missingArtwork.contains(name))
                m_missingArtwork.append(name);
    }

    QString pathFor(SheetItem *sheet, int sheetIndex, BaseItem *item, int itemIndex, Variation *variation,
                    int variationIndex)
    {
        ExportNameContext context = m_names;
        context.sheet = sheet;
        context.sheetIndex = sheetIndex;
        context.item = item;
        context.itemIndex = itemIndex;
        context.variation = variation;
        context.variationIndex = variationIndex;
        return Exporter::buildFilePath(context);
    }

    // Writes one image file; the error text when the target or the write
    // fails. Sheet exports and item exports word a failed write apart.
    QString writeImage(QImage image, const QString &path, bool wholeSheet, bool checkTarget = true)
    {
        QString failure = checkTarget ? targetCheck(path) : linkCheck(path);
        if (!failure.isEmpty())
            return failure;
        image.setDotsPerMeterX(int(m_dotsPerMeter));
        image.setDotsPerMeterY(int(m_dotsPerMeter));
        QString reason;
        if (!Writers::ImageWriter::write(image, path, m_quality, reason))
            return writeFailure(path, wholeSheet, reason);
        return QString();
    }

    // A sheet's file made in memory, on any thread: it reads nothing of the
    // session but the values handed in.
    struct EncodedImage
    {
        bool encoded = false;
        QByteArray bytes;
        QString reason;
    };
    std::function<EncodedImage()> encoder(QImage image, const QString &path) const
    {
        const int dotsPerMeter = int(m_dotsPerMeter);
        const int quality = m_quality;
        const QString suffix = QFileInfo(path).suffix();
        return [image, dotsPerMeter, quality, suffix]() mutable {
            image.setDotsPerMeterX(dotsPerMeter);
            image.setDotsPerMeterY(dotsPerMeter);
            EncodedImage result;
            result.encoded = Writers::ImageWriter::encode(image, suffix, quality, result.bytes, result.reason);
            return result;
        };
    }

    // Stores what encoder() made as writeImage() stores a sheet's image.
    QString writeEncoded(const QString &path, const EncodedImage &image)
    {
        QString failure = targetCheck(path);
        if (!failure.isEmpty())
            return failure;
        QString reason = image.reason;
        if (!image.encoded || !saveBytes(path, image.bytes, reason))
            return writeFailure(path, true, reason);
        return QString();
    }

    QString writePdf(PdfFile &pdf)
    {
        if (!pdf.isOpen())
            return QString();
        QByteArray bytes;
        const bool closed = pdf.close(bytes);
        QString failure = targetCheck(pdf.path);
        if (!failure.isEmpty())
            return failure;
        QString reason;
        if (!closed || !saveBytes(pdf.path, bytes, reason))
            return writeFailure(pdf.path, true, reason);
        return QString();
    }

    // With the writer's reason when it gave one.
    static QString writeFailure(const QString &path, bool wholeSheet, const QString &reason)
    {
        if (!reason.isEmpty())
            return tr("Writing \"%1\" failed: %2\n").arg(path, reason);
        return (wholeSheet ? tr("Writing \"%1\" failed with unknown error.\n")
                           : tr("Writing \"%1\" failed for unknown reason.\n"))
            .arg(path);
    }

    // Sized to the first variation's sheet, sRGB output in export quality;
    // layers are drawn alone on a transparent sheet.
    ImageRenderManager &renderManager(bool layers)
    {
        SheetItem *firstSheet = m_variations.first() ? m_variations.first()->owningSheet() : nullptr;
        m_manager.reset(new ImageRenderManager(firstSheet ? sheetPixels(firstSheet) : QSize()));
        m_manager->setSampleSize(Settings::InstancePtr() ? Settings::Instance().superSamplingLevel() : 1);
        m_manager->setOutputColorSpace(Colors::sRGB);
        m_manager->setOutputQuality(OutputQualityExport);
        if (layers) {
            m_manager->setOffSheetOpacity(1.0f);
            m_manager->setIgnoreBackground(true);
        }
        m_manager->create(false);
        m_manager->initialize();
        return *m_manager;
    }

private:
    QString fail(const QString &failure)
    {
        m_failed = true;
        return failure;
    }

    // A missing folder is made with its parents (a URL is not a path to make);
    // the ones made are remembered so a failed export can take them away.
    QString checkFolder()
    {
        const QString path = m_names.folder;
        QFileInfo folder(path);
        if (!folder.exists() && !folder.isSymLink() && !path.isEmpty() && !path.contains(QLatin1String("://"))) {
            QStringList missing;
            for (QFileInfo at(QDir::cleanPath(folder.absoluteFilePath())); !at.exists() && !at.isSymLink();
                 at = QFileInfo(at.absolutePath())) {
                missing.prepend(at.absoluteFilePath());
                if (at.isRoot())
                    break;
            }
            if (QDir().mkpath(path))
                m_createdFolders = missing;
            folder.refresh();
        }
        if (!folder.exists())
            return tr("Path does not exist:\n    %1").arg(path);
        // POSIX permissions: QFileInfo answers them directly.
        if (!folder.isDir() || !folder.isWritable())
            return tr("Path is not writable:\n    %1").arg(path);
        return QString();
    }

    void removeCreatedFolders()
    {
        // Deepest first; rmdir leaves any folder that is not empty.
        for (int i = m_createdFolders.size() - 1; i >= 0; --i) {
            if (!QDir().rmdir(m_createdFolders.at(i)))
                break;
        }
        m_createdFolders.clear();
    }

    // A symbolic link under the target's name would have the file written
    // wherever it points, outside the folder.
    static QString linkCheck(const QString &path)
    {
        if (QFileInfo(path).isSymLink())
            return tr("File name is not valid:\n   %1").arg(path);
        return QString();
    }

    static QString targetCheck(const QString &path)
    {
        const QFileInfo info(path);
        if (info.isSymLink() || (info.exists() && (info.isDir() || !info.isWritable())))
            return tr("File name is not valid:\n   %1").arg(path);
        return QString();
    }

    static bool saveBytes(const QString &path, const QByteArray &bytes, QString &error)
    {
        return saveFile(
            path, [&](QIODevice &device) { return device.write(bytes) == bytes.size(); }, &error);
    }

    QList<VariationSP> m_variations;
    QStringList m_missingArtwork;
    float m_dpi;
    float m_dotsPerMeter;
    int m_quality;
    ExportNameContext m_names;
    QSet<QString> m_usedNames;
    QStringList m_createdFolders;
    bool m_failed = false;
    std::unique_ptr<OpenGL::ScopedGLContext> m_glScope;
    std::unique_ptr<ImageRenderManager, RenderManagerRelease> m_manager;
};

QString replaceTokens(const ExportNameContext &c)
{
    QString name = c.pattern;
    name.replace(QLatin1String("{Project}"), c.projectName);
    name.replace(QLatin1String("{Document}"), c.documentName);
    if (c.sheet) {
        name.replace(QLatin1String("{Sheet}"), c.sheet->name());
        name.replace(QLatin1String("{SheetWidth}"), QString::number(c.sheet->width(), 'g', 6));
        name.replace(QLatin1String("{SheetHeight}"), QString::number(c.sheet->height(), 'g', 6));
    }
    name.replace(QLatin1String("{SheetIndex}"), QString::number(c.sheetIndex));
    if (c.item)
        name.replace(QLatin1String("{Item}"), c.item->name());
    name.replace(QLatin1String("{ItemIndex}"), QString::number(c.itemIndex));
    if (c.variation)
        name.replace(QLatin1String("{Variation}"), c.variation->name());
    name.replace(QLatin1String("{VariationIndex}"), QString::number(c.variationIndex));
    return name;
}

} // namespace

Exporter::Exporter(QObject *parent)
    : QObject(parent)
{
}

Exporter::~Exporter() = default;

void Exporter::setLoadingWaitLimit(int msecs)
{
    loadingWaitMsecs.store(qMax(0, msecs));
}

int Exporter::loadingWaitLimit()
{
    return loadingWaitMsecs.load();
}

float Exporter::convertDotsPerInchToDotsPerMeter(float dpi)
{
    return float(double(dpi) * 39.37007874015748);
}

QString Exporter::sanitizeFileName(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            safe.append(QLatin1Char('_'));
        else if (c.category() == QChar::Other_Control)
            continue;
        else
            safe.append(c);
    }
    while (safe.contains(QLatin1String("..")))
        safe.replace(QLatin1String(".."), QLatin1String("_"));
    if (safe.isEmpty() || safe == QLatin1String("."))
        safe = QStringLiteral("_");
    return safe;
}

QString Exporter::buildFilePath(const ExportNameContext &context)
{
    const QString base = sanitizeFileName(replaceTokens(context));
    QString name = base;
    if (context.usedNames) {
        for (int n = 2; context.usedNames->contains(name); ++n)
            name = base + QLatin1Char('_') + QString::number(n);
        context.usedNames->insert(name);
    }
    QString folder = context.folder;
    folder.remove(QLatin1String("file://"));
    // The extension is part of the last component too.
    const QString extension = context.extension.isEmpty() ? QString() : sanitizeFileName(context.extension);
    return folder + QLatin1Char('/') + name + QLatin1Char('.') + extension;
}

QString Exporter::exportVariationsFlat(const QList<VariationSP> &variations, float dpi, const QString &filePath,
                                       const QString &fileNamePattern, const QString &extension, int quality,
                                       IProgressListener *listener) const
{
    ExportSession session(variations, dpi, filePath, fileNamePattern, extension, quality);
    // The flat export draws in the caller's context; a thread without one
    // (a script's own thread) gets a context of its own.
    const QString failure = session.begin(listener, variations.size(), true, !QOpenGLContext::currentContext());
    if (!failure.isEmpty())
        return failure;
    const QString sizeFailure = sheetSizeFailure(variations);
    if (!sizeFailure.isEmpty())
        return session.finish(sizeFailure);
    const bool pdf = extension.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
    ImageRenderManager &manager = session.renderManager(false);

    PdfFile pdfFile;
    SheetItem *previousSheet = nullptr;
    int sheetIndex = -1;
    QString result;
    // A variation's file is encoded on a worker while the next variation
    // renders, and beside the encoding of the one before; the files are
    // written here in their order. A file's outcome is taken before the next
    // file is written, and the step counted then, so a failed write or a
    // cancel still leaves no later file. Declared after the session, so the
    // encodings still running are waited for first.
    struct PendingFile
    {
        QString path;
        std::future<ExportSession::EncodedImage> image;
    };
    std::deque<PendingFile> pendingFiles;
    const auto takeWrite = [&]() -> QString {
        if (pendingFiles.empty())
            return QString();
        PendingFile file = std::move(pendingFiles.front());
        pendingFiles.pop_front();
        const QString written = session.writeEncoded(file.path, file.image.get());
        if (!written.isEmpty())
            return written;
        advance(listener, 1);
        return cancelled(listener) ? tr("Export cancelled") : QString();
    };
    // The frames drawn and not yet read back, oldest first: a variation's
    // image is read back once the next variation is drawn, so the one is
    // finished while the other is prepared. A PDF page (an empty path) is
    // taken at once, as the pages go into the file that a change of sheet
    // closes.
    std::deque<QString> drawnPaths;
    const auto deliver = [&]() -> QString {
        const QString path = drawnPaths.front();
        drawnPaths.pop_front();
        const QImage image = manager.takeImage();
        if (path.isEmpty()) {
            if (!pdfFile.addPage(image, dpi))
                return ExportSession::writeFailure(pdfFile.path, true, QString());
            advance(listener, 1);
            return cancelled(listener) ? tr("Export cancelled") : QString();
        }
        pendingFiles.push_back({path, std::async(std::launch::async, session.encoder(image, path))});
        // Two encodings at most: the older one's file is written now.
        return pendingFiles.size() > 1 ? takeWrite() : QString();
    };
    // Whether what stopped the loop came from a frame already delivered: the
    // frames still queued are then later ones and are not written.
    bool stoppedByFrame = false;
    for (int i = 0; i < variations.size() && result.isEmpty(); ++i) {
        Variation *variation = variations.at(i).data();
        SheetItem *sheet = variation ? variation->owningSheet() : nullptr;
        if (!sheet)
            continue;
        holdOwnPaletteStates(variation);
        manager.setVariation(variation);
        if (sheet != previousSheet) {
            ++sheetIndex;
            previousSheet = sheet;
            manager.changeImageSize(sheetPixels(sheet));
            if (pdf) {
                result = session.writePdf(pdfFile);
                if (!result.isEmpty())
                    break;
                pdfFile.open(session.pathFor(sheet, sheetIndex, nullptr, 0, nullptr, 0));
            }
        }
        result = cannotRender(shownItemsOf(sheet), variation);
        if (!result.isEmpty())
            break;
        const bool setAside = manager.queueImage();
        // Known once drawn: a picture whose load failed.
        session.noteMissingArtwork(shownItemsOf(sheet), variation);
        if (variation->identifier() == Variation::kWorkingVariationId && sheet->workingVariation() != variation)
            variation->releaseCachedContent();
        drawnPaths.push_back(pdf ? QString() : session.pathFor(sheet, sheetIndex, nullptr, 0, variation, i + 1));
        // A frame that was not set aside is taken before the next is drawn.
        const size_t keep = pdf || !setAside ? 0 : 1;
        while (result.isEmpty() && drawnPaths.size() > keep) {
            result = deliver();
            stoppedByFrame = !result.isEmpty();
        }
    }
    // The frames still queued and the file in flight are earlier variations'
    // than anything else that stopped the loop: their failure, or a cancel
    // seen once they are written, comes first.
    QString earlier;
    while (!stoppedByFrame && earlier.isEmpty() && !drawnPaths.empty())
        earlier = deliver();
    while (!stoppedByFrame && earlier.isEmpty() && !pendingFiles.empty())
        earlier = takeWrite();
    if (!earlier.isEmpty())
        result = earlier;
    // A cancelled PDF keeps the pages made so far; after a failure nothing
    // appears under its name.
    if (result.isEmpty() || result == tr("Export cancelled")) {
        const QString written = session.writePdf(pdfFile);
        if (!written.isEmpty())
            result = written;
    }
    return session.finish(result);
}

QString Exporter::exportVariationsLayered(const QList<VariationSP> &variations, float dpi, const QString &filePath,
                                          const QString &fileNamePattern, const QString &extension, int quality,
                                          IProgressListener *listener) const
{
    ExportSession session(variations, dpi, filePath, fileNamePattern, extension, quality);
    const QString failure = session.begin(listener, layeredStepCount(variations), false, true);
    if (!failure.isEmpty())
        return failure;
    const QString sizeFailure = sheetSizeFailure(variations);
    if (!sizeFailure.isEmpty())
        return session.finish(sizeFailure);
    ImageRenderManager &manager = session.renderManager(true);

    SheetItem *previousSheet = nullptr;
    int sheetIndex = -1;
    QString result;
    for (int i = 0; i < variations.size() && result.isEmpty(); ++i) {
        Variation *variation = variations.at(i).data();
        SheetItem *sheet = variation ? variation->owningSheet() : nullptr;
        if (!sheet)
            continue;
        holdOwnPaletteStates(variation);
        manager.setVariation(variation);
        if (sheet != previousSheet) {
            ++sheetIndex;
            previousSheet = sheet;
            manager.changeImageSize(sheetPixels(sheet));
        }
        const ObjectPointer<SheetItemState> sheetState = variation->getStateFor<SheetItemState>(sheet, false);
        if (sheetState) {
            const QColor tint = sheetState->effectiveTintColor();
            if (tint.isValid() && tint.alpha() > 0) {
                QImage background(sheetPixels(sheet), QImage::Format_ARGB32);
                background.fill(Colors::linearColorToSRgb(tint));
                result = session.writeImage(
                    background, session.pathFor(sheet, sheetIndex, sheet, sheetIndex, variation, i + 1), false, false);
                if (!result.isEmpty())
                    break;
            }
        }
        advance(listener, 1);
        int itemIndex = 0;
        for (PreorderIterator it(sheet); !it.done(); it.next()) {
            BaseItem *item = it.currentPtr();
            ++itemIndex;
            if (item == sheet)
                continue; // its step was the background's
            const ObjectPointer<RenderedItemState> state = variation->getStateFor<RenderedItemState>(item, false);
            if (!state || qobject_cast<GroupItemState *>(state.data())) {
                advance(listener, 1);
                continue;
            }
            // A hidden item's layer is empty whatever its content.
            if (isShown(item)) {
                result = cannotRender({item}, variation);
                if (!result.isEmpty())
                    break;
            }
            manager.setSingleItem(BaseItemSP(item));
            const QImage image = sheetPixels(sheet).isEmpty() ? QImage() : manager.renderImage();
            if (isShown(item))
                session.noteMissingArtwork({item}, variation);
            result = session.writeImage(image, session.pathFor(sheet, sheetIndex, item, itemIndex, variation, i + 1),
                                        false);
            if (!result.isEmpty())
                break;
            advance(listener, 1);
            if (cancelled(listener))
                break;
        }
        manager.setSingleItem(BaseItemSP());
        if (result.isEmpty() && cancelled(listener))
            result = tr("Export cancelled");
    }
    return session.finish(result);
}

QString Exporter::exportVariationsSources(const QList<VariationSP> &variations, float dpi, const QString &filePath,
                                          const QString &fileNamePattern, const QString &extension, int quality,
                                          IProgressListener *listener) const
{
    ExportSession session(variations, dpi, filePath, fileNamePattern, extension, quality);
    const QString failure = session.begin(listener, layeredStepCount(variations), false, true);
    if (!failure.isEmpty())
        return failure;
    ImageUtils::ToColorSpaceImageProcessing toSRgb(Colors::sRGB);
    const bool sixteenBits = holdsSixteenBits(extension);
    SheetItem *previousSheet = nullptr;
    int sheetIndex = -1;
    QString result;
    for (int i = 0; i < variations.size() && result.isEmpty(); ++i) {
        Variation *variation = variations.at(i).data();
        SheetItem *sheet = variation ? variation->owningSheet() : nullptr;
        if (!sheet)
            continue;
        if (sheet != previousSheet) {
            ++sheetIndex;
            previousSheet = sheet;
        }
        int itemIndex = 0;
        for (PreorderIterator it(sheet); !it.done(); it.next()) {
            BaseItem *item = it.currentPtr();
            ++itemIndex;
            const ObjectPointer<RenderedItemState> state = variation->getStateFor<RenderedItemState>(item, false);
            if (!state) {
                advance(listener, 1);
                continue;
            }
            result = cannotRender({item}, variation);
            if (!result.isEmpty())
                break;
            QMatrix4x4 textureMatrix;
            const OpenGL::Texture texture
                = state->texture(state->worldTransform()->transform(), textureMatrix, OutputQualityExport);
            session.noteMissingArtwork({item}, variation);
            if (texture.isValid()) {
                // The files are straight alpha; item content may hold colour
                // times alpha.
                const bool premultiplied = state->isPremultipliedByAlpha();
                const bool linear = !state->isSRGB();
                const bool wide = sixteenBits && texture.type() != GL_UNSIGNED_BYTE;
                QImage image;
                if (wide || (premultiplied && linear))
                    image = straightImageOf(texture, linear, premultiplied, wide);
                else if (!linear)
                    image = premultiplied ? texture.toImage(true).convertToFormat(QImage::Format_ARGB32)
                                          : texture.toImage(false);
                else
                    image = toSRgb.process(texture, false);
                result = session.writeImage(
                    image, session.pathFor(sheet, sheetIndex, item, itemIndex, variation, i + 1), false);
                if (!result.isEmpty())
                    break;
            }
            advance(listener, 1);
            if (cancelled(listener))
                break;
        }
        if (result.isEmpty() && cancelled(listener))
            result = tr("Export cancelled");
    }
    return session.finish(result);
}

QString Exporter::exportImageToSvg(ImageItemState *itemState, const QString &filePath) const
{
    if (!itemState)
        return tr("Cannot save image to SVG - empty item state");
    const AssetSP asset = itemState->asset();
    auto *vector = qobject_cast<VectorImage *>(asset.data());
    if (!vector)
        return tr("Cannot save image to SVG - invalid asset");
    // A recoloured copy: the asset itself stays as it is.
    VectorImageSP copy(vector->clone(nullptr));
    copy->applyColorOverrides(itemState->colorOverrides());
    const QByteArray bytes = copy->serializeToSvg();
    // What cannot be opened fails before writing: a folder that is not there
    // or not writable, a folder or a symbolic link under the name (the file
    // would go wherever the link points).
    const QFileInfo target(filePath);
    const QFileInfo folder(target.absolutePath());
    if (target.isSymLink() || target.isDir() || !folder.isDir() || !folder.isWritable())
        return tr("Cannot open target file for writing:\n    %1").arg(filePath);
    if (!saveFile(filePath, [&](QIODevice &device) { return device.write(bytes) == bytes.size(); }))
        return tr("Error writing SVG to:\n    '%1'").arg(filePath);
    return QString();
}

namespace {

QList<VariationSP> generateVariations(SheetItem *sheet, bool onlyValid, IProgressListener *listener)
{
    if (!sheet)
        return QList<VariationSP>();
    Vars::ResourceVariations variations;
    variations.init(SheetItemSP(sheet), Operations::getAllItems(*sheet), true);
    return variations.produceVariations(onlyValid, -1, listener);
}

} // namespace

QList<VariationSP> Exporter::generateSheetVariations(SheetItem *sheet, IProgressListener *listener) const
{
    return generateVariations(sheet, false, listener);
}

QList<VariationSP> Exporter::generateFilteredVariations(SheetItem *sheet, IProgressListener *listener) const
{
    return generateVariations(sheet, true, listener);
}

} // namespace Export
} // namespace Canvas
} // namespace Hueloom
