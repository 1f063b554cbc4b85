#pragma once

#include "model/base/ObjectPointer.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/Variant.h"

#include <QList>
#include <memory>
#include <vector>

namespace Hueloom {

class IProgressListener;

namespace Canvas {
class BaseItem;
class Document;
class LiveMaterialState;
class ObjectWithState;
class SheetItem;
class Variation;
} // namespace Canvas

namespace Vars {

// Turns the variable resources of a sheet (each item's choice of one
// resource below its source, and optionally the project's palettes) into
// colour variations, one per combination of choices.
class ResourceVariations
{
public:
    ResourceVariations();
    ~ResourceVariations();
    // A copy shares the sheet, the working variation that init builds and
    // the palette variant, and has its own list of choices over them.
    ResourceVariations(const ResourceVariations &other);
    ResourceVariations &operator=(const ResourceVariations &other);

    void init(const ObjectPointer<Canvas::SheetItem> &sheet, const QList<Canvas::ObjectWithState *> &objects,
              bool withPalettes);
    void init(const ObjectPointer<Canvas::SheetItem> &sheet, const QList<Canvas::BaseItem *> &objects,
              bool withPalettes);

    // The product of the candidate counts (wrapping in 32 bits), leaving
    // out choices over 3D projects. It is not the number of combinations
    // visited; produceVariations reports that one as its progress total.
    int numberOfAllVariations() const;
    void resetProgress();
    // In odometer order, the first choice turning fastest, starting at the
    // present indices; maxCount of 0 or less means no limit. Branches the
    // rule set rejects whole are dropped untried (VariationProducer).
    QList<ObjectPointer<Canvas::Variation>> produceVariations(bool onlyValid, int maxCount,
                                                              IProgressListener *listener);
    // The first valid variation in which the item keeps its present resource.
    ObjectPointer<Canvas::Variation> pickVariation(Canvas::BaseItem &item);

    // For tests and diagnostics.
    int choiceCount() const { return int(m_choices.size()); }
    Canvas::Variation *workingCopy() const { return m_variation.data(); }

private:
    // Walks the combinations for produceVariations.
    friend class VariationProducer;

    struct VariantChoice
    {
        Brookhold::Variant *variant = nullptr;
        int index = 0;
        QList<Brookhold::ResourceHandle> candidates;
    };

    void clear();
    void addChoice(Brookhold::Variant *variant, const Brookhold::ResourceHandle &source, bool addEmptyChoice);
    void addMaterialChoices(Canvas::LiveMaterialState &material);
    void createPaletteVariant();
    bool isVariationValid(const Canvas::Variation &variation) const;
    // The combinations from the present indices to the last, the present
    // one included (capped just above the int range).
    qint64 remainingCombinations() const;
    bool appendCurrentVariationIfValid(bool onlyValid, QList<ObjectPointer<Canvas::Variation>> &out);
    // Makes every choice's variant select its present candidate; false when
    // a variant refuses it.
    bool applyCurrentCombination();
    void appendCopy(QList<ObjectPointer<Canvas::Variation>> &out);

    Canvas::Document *m_document = nullptr;
    ObjectPointer<Canvas::SheetItem> m_sheet;
    ObjectPointer<Canvas::Variation> m_variation;
    Brookhold::VariantSP m_paletteVariant;
    std::vector<std::unique_ptr<VariantChoice>> m_choices;
};

} // namespace Vars
} // namespace Hueloom
