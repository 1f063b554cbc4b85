/*
 * Collects variations, images and looks from sheets and hands them to the code that writes the
 * files. Both exports that take a list of sheets flatten it into a list of variations and meet in
 * exportVariations(), which picks the library call by mode. The 3D path differs: collectLooks()
 * builds renamed copies of looks with their own materials, and the project itself writes them.
 * Nothing is kept here between calls except the one library exporter that library() creates.
 * Longer operations run under a ProgressListener on the stack, so it lives just as long as the
 * call it reports on.
 */
#include "ui/canvas/Exporter.h"

#include "model/base/AssetHelpers.h"
#include "model/base/Swatch.h"
#include "model/brookhold/Resource.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/obdocument.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"
#include "renderer/canvas/obexporter.h"
#include "ui/application/ProgressListener.h"

#include <QFileDialog>
#include <QSet>

namespace Hueloom {
namespace Canvas {
namespace Quick {

namespace {

// Creates the singleton on first use, so callers need no set-up step before an export.
Export::Exporter *library()
{
    if (!Export::Exporter::InstancePtr())
        Export::Exporter::CreateSingleton();
    return Export::Exporter::InstancePtr();
}

// Builds the set afresh from the list on each call, so an entry counts as used only once it has
// been appended. Entries are dereferenced unchecked and must not be null.
template <typename List>
QSet<int> identifiersOf(const List &list)
{
    QSet<int> used;
    for (const auto &entry : list)
        used.insert(entry->identifier());
    return used;
}

// Both keys are present in every result, so the receiver can read them without testing for them
// first.
QVariantMap generated(const QList<VariationSP> &variations, bool canceled)
{
    QVariantMap result;
    result.insert(QStringLiteral("variations"), QVariant::fromValue(variations));
    result.insert(QStringLiteral("canceled"), canceled);
    return result;
}

} // namespace

Exporter::Exporter(QObject *parent)
    : QObject(parent)
{
}

QString Exporter::exportCurrentState(const QList<QObject *> &sheets, const QString &outputPath,
                                     const QString &fileNamePattern, const QString &extension, int exportMode,
                                     int compressionQuality)
{
    // Objects that are not sheets are skipped. Each sheet gives its working variation, with no
    // test for hidden ones, unlike the stored export below.
    QList<VariationSP> variations;
    for (QObject *object : sheets) {
        if (auto *sheet = qobject_cast<SheetItem *>(object))
            variations.append(VariationSP(sheet->workingVariation()));
    }
    return exportVariations(outputPath, fileNamePattern, extension, variations, exportMode, compressionQuality);
}

QString Exporter::exportStoredVariations(const QList<QObject *> &sheets, const QString &outputPath,
                                         const QString &fileNamePattern, const QString &extension, int exportMode,
                                         int compressionQuality)
{
    QList<VariationSP> variations;
    for (QObject *object : sheets) {
        auto *sheet = qobject_cast<SheetItem *>(object);
        if (!sheet)
            continue;
        // Hidden variations are left out here, so a sheet with three stored variations, one of
        // them hidden, adds two to the list.
        for (const VariationSP &variation : sheet->variations())
            if (variation && !variation->isHidden())
                variations.append(variation);
    }
    return exportVariations(outputPath, fileNamePattern, extension, variations, exportMode, compressionQuality);
}

QString Exporter::exportVariations(const QString &outputPath, const QString &fileNamePattern, const QString &extension,
                                   const QList<VariationSP> &variations, int exportMode, int compressionQuality)
{
    if (variations.isEmpty())
        return tr("No variations to export");
    // Resolution and progress text come from the first variation's document and apply to the whole
    // batch, even if later variations belong to another document. Without a sheet or document the
    // resolution falls back to 72 and the text stays empty.
    SheetItem *sheet = variations.first() ? variations.first()->owningSheet() : nullptr;
    Document *document = sheet ? sheet->owningDocument() : nullptr;
    const float dpi = document ? float(document->dpi()) : 72.0f;
    // A document that no resource holds shows its own name.
    QString message;
    if (document)
        message = document->owningResource() ? document->owningResource()->name() : document->name();
    Hueloom::UI::ProgressListener listener(tr("Exporting"), message);
    Export::Exporter *exporter = library();
    switch (exportMode) {
    case 0:
        return exporter->exportVariationsFlat(variations, dpi, outputPath, fileNamePattern, extension,
                                              compressionQuality, &listener);
    case 1:
        return exporter->exportVariationsLayered(variations, dpi, outputPath, fileNamePattern, extension,
                                                 compressionQuality, &listener);
    case 2:
        return exporter->exportVariationsSources(variations, dpi, outputPath, fileNamePattern, extension,
                                                 compressionQuality, &listener);
    // An unknown mode exports nothing and returns a message instead: 7 gives "Unknown export mode:
    // 7" in the untranslated text.
    default:
        return tr("Unknown export mode: %1").arg(exportMode);
    }
}

QVariantMap Exporter::generateSheetVariations(SheetItem *sheet)
{
    if (!sheet)
        return generated(QList<VariationSP>(), false);
    Hueloom::UI::ProgressListener listener(tr("Generating variants"), sheet->name());
    const QList<VariationSP> variations = library()->generateSheetVariations(sheet, &listener);
    // The flag is read after generation has returned, so it covers a cancel at any point during
    // it. The variations returned by then are passed on even when it is set.
    return generated(variations, listener.isCancelled());
}

QVariantMap Exporter::generateFilteredVariations(SheetItem *sheet)
{
    if (!sheet)
        return generated(QList<VariationSP>(), false);
    Hueloom::UI::ProgressListener listener(tr("Generating variants"), sheet->name());
    const QList<VariationSP> variations = library()->generateFilteredVariations(sheet, &listener);
    return generated(variations, listener.isCancelled());
}

QString Exporter::withSuffix(const QString &path, const QString &suffix)
{
    // The comparison ignores case and looks only at the end: "a.SVG" stays as it is, "a" becomes
    // "a.svg", and "a.png" becomes "a.png.svg".
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

QVariantMap Exporter::exportImageToSvg(ImageItemState *itemState)
{
    const QString chosen = QFileDialog::getSaveFileName(nullptr, tr("Export recolored image as..."), QString(),
                                                        QStringLiteral("SVG files (*.svg)"));
    // A cancel writes nothing, which is no success to report.
    if (chosen.isEmpty())
        return {{QStringLiteral("canceled"), true}, {QStringLiteral("error"), QString()}};
    return {
        {QStringLiteral("canceled"), false},
        {QStringLiteral("error"), library()->exportImageToSvg(itemState, withSuffix(chosen, QStringLiteral(".svg")))}};
}

// Walks the visible variations of the item's sheet and gathers one look copy for each that has a
// state, a project and a look. A null item or an item without a sheet gives an empty result with
// no project.
Exporter::LooksExport Exporter::collectLooks(SlxItem *item)
{
    LooksExport result;
    SheetItem *sheet = item ? item->owningSheetPtr() : nullptr;
    if (!sheet)
        return result;
    int partCounter = 0;
    for (const VariationSP &variation : sheet->variations()) {
        if (!variation || variation->isHidden())
            continue;
        const ObjectPointer<SlxItemState> state = variation->getStateFor<SlxItemState>(item, false);
        if (!state)
            continue;
        const Solum::ProjectSP project = state->getSolumProject();
        if (!project)
            continue;
        // The first project found decides the export; variations whose state refers to a different
        // one are skipped, as all looks are written through a single project.
        if (!result.project)
            result.project = project;
        else if (result.project != project)
            continue;
        // The project's own first look leads the list, uncloned. It is added before the state's
        // look is checked, so it can be the only entry.
        if (result.looks.isEmpty() && !project->looks().isEmpty())
            result.looks.append(project->looks().first());
        const Solum::LookSP look = state->getSolumLook();
        if (!look)
            continue;
        // Identifier, name and part materials are changed below, so this is done on a clone and
        // not on the look the state refers to.
        Solum::LookSP copy(look->clone(nullptr));
        // Chosen before the append, so the copy's present identifier is not counted as taken. A
        // variation "Red" with a look "Default" is then named "Red : Default".
        copy->setIdentifier(AssetHelpers::uniqueIdentifier(identifiersOf(result.looks)));
        copy->setName(variation->name() + QStringLiteral(" : ") + look->name());
        result.looks.append(copy);

        const QMap<QString, Solum::MaterialSP> overrides = state->materialOverrides();
        for (const Solum::PartStateSP &partState : copy->partStates()) {
            // Runs on across all variations: if the first look has three parts, the second starts
            // at 4, which keeps the fallback names below from repeating each other.
            ++partCounter;
            // Overrides are keyed by the part identifier as decimal text, so part 12 is looked up
            // as "12". Without an override the part's effective material is used, and without that
            // a new default one.
            Solum::MaterialSP source = overrides.value(QString::number(partState->identifier()));
            if (!source)
                source = partState->effectiveMaterial();
            Solum::MaterialSP material;
            if (source) {
                material = Solum::MaterialSP(source->clone(nullptr));
                // The clone gets a new swatch made from the source's effective colour, replacing
                // the one it came with.
                const SwatchSP swatch(new Swatch(source->effectiveColor()));
                material->setSwatch(swatch.data());
            } else {
                material = Solum::MaterialSP(new Solum::Material());
            }
            if (material->name().isEmpty())
                material->setName(QStringLiteral("Material_") + QString::number(partCounter));
            // The name must be filled in first, since it serves as the identifier text when there
            // is none.
            if (material->stringIdentifier().isEmpty())
                material->setStringIdentifier(material->name());
            material->setIdentifier(AssetHelpers::uniqueReferenceIdentifier(identifiersOf(result.materials)));
            result.materials.append(material);
            partState->setMaterial(material);
        }
    }
    return result;
}

void Exporter::exportStoredVariationsTo3D(SlxItem *item)
{
    if (!item)
        return;
    QString path = QFileDialog::getSaveFileName(nullptr, tr("Export Variations as..."), QStringLiteral("export.lks"),
                                                QStringLiteral("Look files (*.lks)"));
    if (path.isEmpty())
        return;
    path = withSuffix(path, QStringLiteral(".lks"));
    const LooksExport collected = collectLooks(item);
    // No project means that no visible variation supplied one; the function then returns without
    // writing, although a path was chosen.
    if (!collected.project)
        return;
    Hueloom::UI::ProgressListener listener(tr("Export to 3D"), path);
    // The materials travel with the part states of the cloned looks.
    collected.project->exportLooks(path, Solum::IOTarget(0), &listener, collected.looks);
}

} // namespace Quick
} // namespace Canvas
} // namespace Hueloom
