#pragma once

#include "model/base/ObjectPointer.h"
#include "model/base/Singleton.h"
#include "model/canvas/obvariation.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace Hueloom {

class IProgressListener;

namespace Canvas {

class BaseItem;
class ImageItemState;
class SheetItem;
class Variation;
using VariationSP = ObjectPointer<Variation>;

namespace Export {

// The inputs of one exported file's name.
struct ExportNameContext
{
    QString pattern;
    QString folder;
    QString extension;
    QString projectName;
    QString documentName;
    SheetItem *sheet = nullptr;
    int sheetIndex = 0;
    BaseItem *item = nullptr;
    int itemIndex = 0;
    Variation *variation = nullptr;
    int variationIndex = 0;
    QSet<QString> *usedNames = nullptr;
};

// Writes colour variations of sheets to image files and PDF pages.
class Exporter : public QObject, public Singleton<Exporter>
{
    Q_OBJECT

public:
    explicit Exporter(QObject *parent = nullptr);
    ~Exporter() override;

    Q_INVOKABLE QString exportVariationsFlat(const QList<Hueloom::Canvas::VariationSP> &variations, float dpi,
                                             const QString &filePath, const QString &fileNamePattern,
                                             const QString &extension, int quality,
                                             Hueloom::IProgressListener *listener = nullptr) const;
    Q_INVOKABLE QString exportVariationsLayered(const QList<Hueloom::Canvas::VariationSP> &variations, float dpi,
                                                const QString &filePath, const QString &fileNamePattern,
                                                const QString &extension, int quality,
                                                Hueloom::IProgressListener *listener = nullptr) const;
    Q_INVOKABLE QString exportVariationsSources(const QList<Hueloom::Canvas::VariationSP> &variations, float dpi,
                                                const QString &filePath, const QString &fileNamePattern,
                                                const QString &extension, int quality,
                                                Hueloom::IProgressListener *listener = nullptr) const;
    Q_INVOKABLE QString exportImageToSvg(Hueloom::Canvas::ImageItemState *itemState, const QString &filePath) const;
    Q_INVOKABLE QList<Hueloom::Canvas::VariationSP>
    generateSheetVariations(Hueloom::Canvas::SheetItem *sheet, Hueloom::IProgressListener *listener = nullptr) const;
    Q_INVOKABLE QList<Hueloom::Canvas::VariationSP>
    generateFilteredVariations(Hueloom::Canvas::SheetItem *sheet, Hueloom::IProgressListener *listener = nullptr) const;

    static float convertDotsPerInchToDotsPerMeter(float dpi);

    // How long an export waits for items whose content is still loading
    // before it reports them as not rendered; 30 s unless set.
    static void setLoadingWaitLimit(int msecs);
    static int loadingWaitLimit();

    // The file path for one context: tokens replaced, the name made one safe
    // path component and unique within the call.
    static QString buildFilePath(const ExportNameContext &context);
    // One path component: no separators, no "..", no control characters.
    static QString sanitizeFileName(const QString &name);
};

} // namespace Export
} // namespace Canvas
} // namespace Hueloom
