#include "renderer/canvas/obexporter.h"

#include "base/Colors.h"
#include "base/IProgressListener.h"
#include "base/Settings.h"
#include "io/writers/ImageWriter.h"
#include "model/base/Asset.h"
#include "model/base/VectorImage.h"
#include "model/brookhold/Resource.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/items/obsheetitem.h"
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

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QThread>

#include <atomic>
#include <cmath>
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

// Qt's PNG writer keeps the image's dots per metre; the exporter's PNGs must
// carry them.
bool writeImage(const QImage &image, const QString &path, int quality)
{
    // An empty picture (a sheet without area) is no file.
    if (image.isNull())
        return false;
    if (QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
        return Writers::ImageWriter::write(image, path, quality);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "png");
    writer.setQuality(quality);
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    // A write error in the last buffered block shows only at the flush;
    // commit alone would keep the short file.
    return file.flush() && file.commit();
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
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    const int width = texture.width();
    const int height = texture.height();
    if (!gl || width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, wide ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    std::vector<float> pixels(size_t(width) * size_t(height) * 4u);
    texture.bind(0, GL_NEAREST);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glGetTexImage(texture.target(), 0, GL_RGBA, GL_FLOAT, pixels.data());
    texture.unbind(0, false);
    for (int y = 0; y < height; ++y) {
        // GL rows run bottom first.
        const float *row = pixels.data() + size_t(height - 1 - y) * size_t(width) * 4u;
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
                reinterpret_cast<QRgba64 *>(line)[x] = QRgba64::fromRgba64(toSample(c.r), toSample(c.g), toSample(c.b), toSample(c.a));
            else
                reinterpret_cast<QRgb *>(line)[x] = qRgba(toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
        }
    }
    return image;
}

void setDotsPerMeter(QImage &image, float dotsPerMeter)
{
    image.setDotsPerMeterX(int(dotsPerMeter));
    image.setDotsPerMeterY(int(dotsPerMeter));
}

QString targetCheck(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && (info.isDir() || !info.isWritable()))
        return Exporter::tr("File name is not valid:\n   %1").arg(path);
    return QString();
}

// Writes one export file after checking its target; the error text when
// either fails. Sheet exports and item exports word a failed write apart.
QString writeTarget(const QImage &image, const QString &path, int quality, bool wholeSheet)
{
    QString failure = targetCheck(path);
    if (failure.isEmpty() && !writeImage(image, path, quality))
        failure = (wholeSheet ? Exporter::tr("Writing \"%1\" failed with unknown error.\n")
                              : Exporter::tr("Writing \"%1\" failed for unknown reason.\n"))
                      .arg(path);
    return failure;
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

QString notRendered(BaseItem *item)
{
    return Exporter::tr("Rendering \"%1\" failed: its content did not finish loading.\n").arg(item->name());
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
// written in one checked write: the PDF engine does not notice short writes
// to its device, so a full disk would otherwise leave a cut file.
struct PdfFile
{
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<QBuffer> pages;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    QString path;
    bool firstPage = true;

    bool open(const QString &target)
    {
        path = target;
        file = std::make_unique<QSaveFile>(target);
        if (!file->open(QIODevice::WriteOnly))
            return false;
        pages = std::make_unique<QBuffer>();
        pages->open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(pages.get());
        firstPage = true;
        return true;
    }

    bool finish()
    {
        if (!file)
            return true;
        bool ok = true;
        if (painter) {
            ok = painter->end();
            painter.reset();
        }
        writer.reset();
        const QByteArray bytes = pages->data();
        pages.reset();
        ok = ok && file->write(bytes) == bytes.size() && file->flush() && file->commit();
        file.reset();
        return ok;
    }

    // After a failure nothing may appear under the final name.
    void abandon()
    {
        if (!file)
            return;
        if (painter) {
            painter->end();
            painter.reset();
        }
        writer.reset();
        pages.reset();
        file->cancelWriting();
        file.reset();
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

QString Exporter::prepare(const QList<VariationSP> &variations, const QString &filePath, IProgressListener *listener,
                          int steps) const
{
    if (variations.isEmpty())
        return tr("No variations to export");
    // POSIX permissions: QFileInfo answers them directly.
    const QFileInfo folder(filePath);
    const bool writable = folder.exists() && folder.isDir() && folder.isWritable();
    if (!writable)
        return tr("Path is not writable:\n    %1").arg(filePath);
    if (listener) {
        listener->setMaximum(steps);
        listener->advance(0);
    }
    return QString();
}

QString Exporter::exportVariationsFlat(const QList<VariationSP> &variations, float dpi, const QString &filePath,
                                       const QString &fileNamePattern, const QString &extension, int quality,
                                       IProgressListener *listener) const
{
    const QString failure = prepare(variations, filePath, listener, variations.size());
    if (!failure.isEmpty())
        return failure;
    const DocumentNames names = namesOf(variations);
    const float dotsPerMeter = convertDotsPerInchToDotsPerMeter(dpi);
    QSet<QString> usedNames;
    const bool pdf = extension.toLower() == QLatin1String("pdf");

    SheetItem *firstSheet = variations.first() ? variations.first()->owningSheet() : nullptr;
    ImageRenderManager manager(firstSheet ? sheetPixels(firstSheet) : QSize());
    manager.setSampleSize(Settings::InstancePtr() ? Settings::Instance().superSamplingLevel() : 1);
    manager.setOutputColorSpace(Colors::sRGB);
    manager.setOutputQuality(OutputQualityExport);
    manager.create(false);
    manager.initialize();

    PdfFile pdfFile;
    SheetItem *previousSheet = nullptr;
    int sheetIndex = -1;
    QString result;
    for (int i = 0; i < variations.size(); ++i) {
        Variation *variation = variations.at(i).data();
        SheetItem *sheet = variation ? variation->owningSheet() : nullptr;
        if (!sheet)
            continue;
        manager.setVariation(variation);
        if (sheet != previousSheet) {
            ++sheetIndex;
            previousSheet = sheet;
            manager.changeImageSize(sheetPixels(sheet));
            if (pdf) {
                if (!pdfFile.finish()) {
                    result = tr("Writing \"%1\" failed with unknown error.\n").arg(pdfFile.path);
                    break;
                }
                ExportNameContext context{fileNamePattern, filePath, extension, names.project, names.document,
                                          sheet, sheetIndex, nullptr, 0, nullptr, 0, &usedNames};
                const QString path = buildFilePath(context);
                if (!pdfFile.open(path)) {
                    result = tr("Writing \"%1\" failed with unknown error.\n").arg(path);
                    break;
                }
            }
        }
        if (BaseItem *loading = stillLoading(shownItemsOf(sheet), variation)) {
            result = notRendered(loading);
            pdfFile.abandon();
            break;
        }
        QImage image = sheetPixels(sheet).isEmpty() ? QImage() : manager.renderImage();
        setDotsPerMeter(image, dotsPerMeter);
        if (variation->identifier() == Variation::kWorkingVariationId && sheet->workingVariation() != variation)
            variation->releaseCachedContent();
        if (pdf) {
            if (!pdfFile.addPage(image, dpi)) {
                result = tr("Writing \"%1\" failed with unknown error.\n").arg(pdfFile.path);
                pdfFile.abandon();
                break;
            }
        } else {
            ExportNameContext context{fileNamePattern, filePath, extension, names.project, names.document,
                                      sheet, sheetIndex, nullptr, 0, variation, i + 1, &usedNames};
            result = writeTarget(image, buildFilePath(context), quality, true);
            if (!result.isEmpty())
                break;
        }
        advance(listener, 1);
        if (cancelled(listener)) {
            result = tr("Export cancelled");
            break;
        }
    }
    if (!pdfFile.finish() && result.isEmpty())
        result = tr("Writing \"%1\" failed with unknown error.\n").arg(pdfFile.path);
    manager.release();
    return result;
}

QString Exporter::exportVariationsLayered(const QList<VariationSP> &variations, float dpi, const QString &filePath,
                                          const QString &fileNamePattern, const QString &extension, int quality,
                                          IProgressListener *listener) const
{
    const QString failure = prepare(variations, filePath, listener, layeredStepCount(variations));
    if (!failure.isEmpty())
        return failure;
    OpenGL::ScopedGLContext scope;
    const DocumentNames names = namesOf(variations);
    const float dotsPerMeter = convertDotsPerInchToDotsPerMeter(dpi);
    QSet<QString> usedNames;

    SheetItem *firstSheet = variations.first() ? variations.first()->owningSheet() : nullptr;
    ImageRenderManager manager(firstSheet ? sheetPixels(firstSheet) : QSize());
    manager.setSampleSize(Settings::InstancePtr() ? Settings::Instance().superSamplingLevel() : 1);
    manager.setOutputColorSpace(Colors::sRGB);
    manager.setOutputQuality(OutputQualityExport);
    manager.setOffSheetOpacity(1.0f);
    manager.setIgnoreBackground(true);
    manager.create(false);
    manager.initialize();

    SheetItem *previousSheet = nullptr;
    int sheetIndex = -1;
    QString result;
    for (int i = 0; i < variations.size() && result.isEmpty(); ++i) {
        Variation *variation = variations.at(i).data();
        SheetItem *sheet = variation ? variation->owningSheet() : nullptr;
        if (!sheet)
            continue;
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
                setDotsPerMeter(background, dotsPerMeter);
                ExportNameContext context{fileNamePattern, filePath, extension, names.project, names.document,
                                          sheet, sheetIndex, sheet, sheetIndex, variation, i + 1, &usedNames};
                const QString path = buildFilePath(context);
                if (!writeImage(background, path, quality)) {
                    result = tr("Writing \"%1\" failed for unknown reason.\n").arg(path);
                    break;
                }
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
            if (BaseItem *loading = isShown(item) ? stillLoading({item}, variation) : nullptr) {
                result = notRendered(loading);
                break;
            }
            manager.setSingleItem(BaseItemSP(item));
            QImage image = sheetPixels(sheet).isEmpty() ? QImage() : manager.renderImage();
            setDotsPerMeter(image, dotsPerMeter);
            ExportNameContext context{fileNamePattern, filePath, extension, names.project, names.document,
                                      sheet, sheetIndex, item, itemIndex, variation, i + 1, &usedNames};
            result = writeTarget(image, buildFilePath(context), quality, false);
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
    manager.release();
    return result;
}

QString Exporter::exportVariationsSources(const QList<VariationSP> &variations, float dpi, const QString &filePath,
                                          const QString &fileNamePattern, const QString &extension, int quality,
                                          IProgressListener *listener) const
{
    const QString failure = prepare(variations, filePath, listener, layeredStepCount(variations));
    if (!failure.isEmpty())
        return failure;
    OpenGL::ScopedGLContext scope;
    ImageUtils::ToColorSpaceImageProcessing toSRgb(Colors::sRGB);
    const bool sixteenBits = holdsSixteenBits(extension);
    const DocumentNames names = namesOf(variations);
    const float dotsPerMeter = convertDotsPerInchToDotsPerMeter(dpi);
    QSet<QString> usedNames;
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
            if (BaseItem *loading = stillLoading({item}, variation)) {
                result = notRendered(loading);
                break;
            }
            QMatrix4x4 textureMatrix;
            const OpenGL::Texture texture = state->texture(state->worldTransform()->transform(), textureMatrix, OutputQualityExport);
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
                setDotsPerMeter(image, dotsPerMeter);
                ExportNameContext context{fileNamePattern, filePath, extension, names.project, names.document,
                                          sheet, sheetIndex, item, itemIndex, variation, i + 1, &usedNames};
                result = writeTarget(image, buildFilePath(context), quality, false);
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
    return result;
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
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return tr("Cannot open target file for writing:\n    %1").arg(filePath);
    if (file.write(bytes) < bytes.size() || !file.flush() || !file.commit())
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
