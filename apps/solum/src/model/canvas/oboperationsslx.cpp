/*
 * Carries materials from the looks of a 3D project into canvas variations. The state passed in
 * decides the target: its owning variation supplies the palette, the colour assignment and the
 * per-object states that are written. Per part, applyMaterial or clearMaterial does the work, and
 * both layers of a material go through copyLayer. Importing a whole project clones the variation
 * once per look and runs the same material import on the clone's state.
 */
#include "model/canvas/oboperations.h"

#include "model/base/Palette.h"
#include "model/base/PaletteHelpers.h"
#include "model/base/Swatch.h"
#include "model/base/Texture.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/oblivematerial.h"
#include "model/canvas/obvariation.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"
#include "model/slx/TextureSetup.h"

namespace Hueloom {
namespace Canvas {

namespace {

// Points the variant at the source layer's texture, linked once in the live
// material's own folder, and gives the target layer the source's settings;
// the texture itself reaches the target through the variant.
void copyLayer(const Solum::TextureSetupSP &source, const Solum::TextureSetupSP &target, Brookhold::Variant *variant,
               const Brookhold::ResourceHandle &folder)
{
    if (!variant)
        return;
    const TextureSP texture = source ? source->texture() : TextureSP();
    Brookhold::Resource *owner = texture ? texture->owningResource() : nullptr;
    // A missing layer, a layer without a texture and a texture that belongs to no resource all
    // arrive here with a null owner. The variant is emptied, so a link from an earlier import does
    // not linger. Past this point source is known to be non-null.
    if (!owner) {
        variant->setVariant(Brookhold::ResourceHandle(false));
        return;
    }
    variant->setVariant(Operations::addUniqueVariant(folder, owner->absoluteStringId()));
    if (!target)
        return;
    target->setBlendingMode(source->blendingMode());
    target->setInvert(source->invert());
    target->setUnpremultiplied(source->unpremultiplied());
    target->setTint(source->tint());
    target->setOpacity(source->opacity());
    target->setRotation(source->rotation());
    target->setScale(source->scale());
    target->setTranslation(source->translation());
    target->setWrappingModeS(source->wrappingModeS());
    target->setWrappingModeT(source->wrappingModeT());
    target->setAnimate(source->animate());
    target->setFramesPercent(source->framesPercent());
}

// Writes one look material into one variation. The colour is not set on the live material but
// assigned through a swatch that refers to the palette by index.
void applyMaterial(const Solum::MaterialSP &material, LiveMaterial &live, Variation &variation, Palette &palette)
{
    const QColor color = material->effectiveColor();
    // The colour has to be in the palette before indexOfColor can look it up.
    PaletteHelpers::addUniqueSwatch(palette, color, material->name());
    const SwatchSP swatch(new Swatch());
    swatch->setIndex(PaletteHelpers::indexOfColor(palette, color));
    if (const ColorAssignmentSP colors = variation.colorAssignment())
        colors->setObjectSwatch(&live, 0, swatch.data());
    const LiveMaterialStateSP state(qobject_cast<LiveMaterialState *>(variation.addObject(&live).data()));
    const Brookhold::ResourceHandle folder = live.embeddedSourceEnsureExists();
    live.setTextureSource(folder);
    live.setDecalSource(folder);
    // Without a state there are no variants to fill, but the colour and the source folders are
    // already set by then.
    if (!state)
        return;
    // If the live material has no material of its own, the variants are still linked and only the
    // layer settings are dropped.
    const Solum::MaterialSP own = live.material();
    copyLayer(material->textureSetup(), own ? own->textureSetup() : Solum::TextureSetupSP(), state->textureSource(),
              folder);
    copyLayer(material->decalSetup(), own ? own->decalSetup() : Solum::TextureSetupSP(), state->decalSource(), folder);
}

// Counterpart of applyMaterial for a part that the look leaves without a material: swatch, texture
// and decal are emptied for this variation, while the live material stays registered for its part.
void clearMaterial(LiveMaterial &live, Variation &variation)
{
    if (const ColorAssignmentSP colors = variation.colorAssignment())
        colors->setObjectSwatch(&live, 0, nullptr);
    const LiveMaterialStateSP state = variation.getStateFor<LiveMaterialState>(&live, false);
    if (!state)
        return;
    if (Brookhold::Variant *texture = state->textureSource())
        texture->setVariant(Brookhold::ResourceHandle(false));
    if (Brookhold::Variant *decal = state->decalSource())
        decal->setVariant(Brookhold::ResourceHandle(false));
}

} // namespace

// Each part falls into one of four cases: live material and look material, overwrite; only live,
// clear; only look, create; neither, leave alone.
void Operations::importMaterialsFromSlxLook(Solum::Look &look, SlxItemState &state)
{
    SlxItem *item = state.owningItem();
    Variation *variation = state.owningVariation();
    Document *document = item ? item->owningDocument() : nullptr;
    if (!variation)
        return;
    const ObjectPointer<Palette> palette(qobject_cast<Palette *>(variation->selectedPalette().finalAsset().data()));
    if (!palette)
        return;
    QVector<Solum::PartStateSP> partStates = look.partStates();
    // Groups run after the single parts through the same loop, keyed by the unique id of their own
    // part.
    partStates += look.partGroupStates();
    for (const Solum::PartStateSP &partState : partStates) {
        const Solum::PartSP part = partState ? partState->part() : Solum::PartSP();
        if (!part)
            continue;
        const Solum::MaterialSP material = partState->effectiveMaterial();
        const QString key = part->uniqueId();
        LiveMaterialSP live = state.materialForPartId(key, false);
        if (live && material) {
            applyMaterial(material, *live, *variation, *palette);
        } else if (live) {
            clearMaterial(*live, *variation);
        } else if (material) {
            // The copy has no colour of its own: the assignment gives it.
            const Solum::MaterialSP copy(material->clone(nullptr));
            copy->setColor(QColor());
            copy->setSwatch(nullptr);
            live = LiveMaterialSP(new LiveMaterial(document));
            live->setMaterial(copy.data());
            // Takes the look's material, not the copy, because the copy's colour was just reset
            // and effectiveColor must still yield the look's colour.
            applyMaterial(material, *live, *variation, *palette);
            // Registers the new live material under the part's key, the same key the lookup above
            // uses.
            state.setMaterialForPartId(key, live);
        }
    }
}

void Operations::importMaterialsFromOriginalSlxLook(SlxItemState &state)
{
    const Solum::ProjectSP project = state.getSolumProject();
    if (!project)
        return;
    if (const Solum::LookSP look = project->findLookWithId(Solum::Look::kOriginalLookID))
        importMaterialsFromSlxLook(*look, state);
}

void Operations::importVariationsFromSlxProject(SlxItemState &state)
{
    const Solum::ProjectSP project = state.getSolumProject();
    Variation *variation = state.owningVariation();
    SlxItem *item = state.owningItem();
    if (!project || !variation || !item)
        return;
    // Each clone starts from the state's own variation, not from the previous clone, so what one
    // look sets does not carry over into the next.
    for (const Solum::LookSP &look : project->looks()) {
        if (!look)
            continue;
        const VariationSP clone = deepCloneVariation(*variation, look->name());
        // Without a palette to copy no variation can be made.
        if (!clone)
            return;
        // The import must get the clone's state: it finds its target through owningVariation, so
        // passing the original state would overwrite the source variation.
        const ObjectPointer<SlxItemState> cloneState(qobject_cast<SlxItemState *>(clone->addObject(item).data()));
        if (cloneState)
            importMaterialsFromSlxLook(*look, *cloneState);
        // The duplicate test comes after the import, when the clone has its final materials. A
        // rejected clone already has its own palette resource, which is taken out again here.
        if (!addVariationToItsSheetIfNotDuplicate(*clone)) {
            if (const Brookhold::ResourceSP palette = clone->selectedPalette().resource())
                palette->removeFromParent();
            clone->removeBackupPalette();
        }
    }
}

} // namespace Canvas
} // namespace Hueloom
