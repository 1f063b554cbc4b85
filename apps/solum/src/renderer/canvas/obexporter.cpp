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

#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>
#include <memory>
#include <vector>

namespace Hueloom {
namespace Canvas {
namespace Export {

namespace {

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
    return file.commit();
}

// The frames are float: formats whose files hold 16 bits a channel get 16,
// the others 8.
int bitDepthFor(const QString &extension)
{
    const QString format = extension.toLower();
    if (format == QLatin1String("png") || format == QLatin1String("tif") || format == QLatin1String("tiff"))
        return 16;
    return 8;
}

quint16 toSample(float value)
{
    return quint16(std::lround(double(qBound(0.0f, value, 1.0f)) * 65535.0));
}

// A texture of more than 8 bits a channel, read at 16 bits and tagged straight
// like the 8-bit read; linear content is encoded as sRGB on the way.
QImage wideImageOf(const OpenGL::Texture &texture, bool linear)
{
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    const int width = texture.width();
    const int height = texture.height();
    if (!gl || width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGBA64);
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
        auto *line = reinterpret_cast<QRgba64 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            Colors::Float::Rgba c{row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
            if (linear)
                c = Colors::Float::linearToSRgb(c);
            line[x] = QRgba64::fromRgba64(toSample(c.r), toSample(c.g), toSample(c.b), toSample(c.a));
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

// A PDF being written for one sheet: all pages go through one save file.
struct PdfFile
{
    std::unique_ptr<QSaveFile> file;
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
        writer = std::make_unique<QPdfWriter>(file.get());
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
        ok = ok && file->commit();
        file.reset();
        return ok;
    }

    bool addPage(const QImage &image, float dpi)
    {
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
    return folder + QLatin1Char('/') + name + QLatin1Char('.') + context.extension;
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
    manager.setOutputBitDepth(pdf ? 8 : bitDepthFor(extension));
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
        QImage image = manager.renderImage();
        setDotsPerMeter(image, dotsPerMeter);
        if (variation->identifier() == Variation::kWorkingVariationId && sheet->workingVariation() != variation)
            variation->releaseCachedContent();
        if (pdf) {
            if (!pdfFile.addPage(image, dpi)) {
                result = tr("Writing \"%1\" failed with unknown error.\n").arg(pdfFile.path);
                break;
            }
        } else {
            ExportNameContext context{fileNamePattern, filePath, extension, names.project, names.document,
                                      sheet, sheetIndex, nullptr, 0, variation, i + 1, &usedNames};
            const QString path = buildFilePath(context);
            result = targetCheck(path);
            if (!result.isEmpty())
                break;
            if (!writeImage(image, path, quality)) {
                result = tr("Writing \"%1\" failed with unknown error.\n").arg(path);
                break;
            }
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
    const int bitDepth = bitDepthFor(extension);
    manager.setOutputBitDepth(bitDepth);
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
                QImage background(sheetPixels(sheet), bitDepth == 16 ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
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
            manager.setSingleItem(BaseItemSP(item));
            QImage image = manager.renderImage();
            setDotsPerMeter(image, dotsPerMeter);
            ExportNameContext context{fileNamePattern, filePath, extension, names.project, names.document,
                                      sheet, sheetIndex, item, itemIndex, variation, i + 1, &usedNames};
            const QString path = buildFilePath(context);
            result = targetCheck(path);
            if (!result.isEmpty())
                break;
            if (!writeImage(image, path, quality)) {
                result = tr("Writing \"%1\" failed for unknown reason.\n").arg(path);
                break;
            }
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
    const int bitDepth = bitDepthFor(extension);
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
            QMatrix4x4 textureMatrix;
            const OpenGL::Texture texture = state->texture(state->worldTransform()->transform(), textureMatrix, OutputQualityExport);
            if (texture.isValid()) {
                QImage image;
                if (bitDepth == 16 && texture.type() != GL_UNSIGNED_BYTE)
                    image = wideImageOf(texture, !state->isSRGB());
                else
                    image = state->isSRGB() ? texture.toImage(false) : toSRgb.process(texture, false);
                setDotsPerMeter(image, dotsPerMeter);
                ExportNameContext context{fileNamePattern, filePath, extension, names.project, names.document,
                                          sheet, sheetIndex, item, itemIndex, variation, i + 1, &usedNames};
                const QString path = buildFilePath(context);
                result = targetCheck(path);
                if (!result.isEmpty())
                    break;
                if (!writeImage(image, path, quality)) {
                    result = tr("Writing \"%1\" failed for unknown reason.\n").arg(path);
                    break;
                }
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
    if (file.write(bytes) < bytes.size() || !file.commit())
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
