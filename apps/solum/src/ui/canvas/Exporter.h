#pragma once

#include "model/base/ObjectPointer.h"
#include "model/canvas/obvariation.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QVector>

namespace Hueloom {
namespace Solum {
class Look;
class Material;
class Project;
} // namespace Solum
namespace Canvas {
class ImageItemState;
class SheetItem;
class SlxItem;
namespace Quick {

// The canvas window's way into the model library's exporter: turns the
// choice of what to export into variation lists and runs each long call
// under a progress task. Texts are empty on success.
class Exporter : public QObject
{
    Q_OBJECT

public:
    explicit Exporter(QObject *parent = nullptr);

    Q_INVOKABLE QString exportCurrentState(const QList<QObject *> &sheets, const QString &outputPath,
                                           const QString &fileNamePattern, const QString &extension, int exportMode,
                                           int compressionQuality);
    Q_INVOKABLE QString exportStoredVariations(const QList<QObject *> &sheets, const QString &outputPath,
                                               const QString &fileNamePattern, const QString &extension, int exportMode,
                                               int compressionQuality);
    Q_INVOKABLE QString exportVariations(const QString &outputPath, const QString &fileNamePattern,
                                         const QString &extension,
                                         const QList<Hueloom::Canvas::VariationSP> &variations, int exportMode,
                                         int compressionQuality);
    Q_INVOKABLE void exportStoredVariationsTo3D(Hueloom::Canvas::SlxItem *item);
    // {"canceled": the user closed the file dialog, "error": the
    // exporter's message, empty on success}.
    Q_INVOKABLE QVariantMap exportImageToSvg(Hueloom::Canvas::ImageItemState *itemState);
    Q_INVOKABLE QVariantMap generateSheetVariations(Hueloom::Canvas::SheetItem *sheet);
    Q_INVOKABLE QVariantMap generateFilteredVariations(Hueloom::Canvas::SheetItem *sheet);

    // What "Export to 3D" writes for the item: the project's first look, then
    // one clone per stored variation with its materials; null project when
    // no variation shows one.
    struct LooksExport
    {
        ObjectPointer<Solum::Project> project;
        QVector<ObjectPointer<Solum::Look>> looks;
        QVector<ObjectPointer<Solum::Material>> materials;
    };
    static LooksExport collectLooks(SlxItem *item);

    // The path a save dialog's answer becomes: the ending added unless it
    // is there already (in any case).
    static QString withSuffix(const QString &path, const QString &suffix);
};

} // namespace Quick
} // namespace Canvas
} // namespace Hueloom
