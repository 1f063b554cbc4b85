/*
 * Looks up, adds and compares swatches through the palette's swatch list, and turns parsed ASE
 * data into resources. Nothing is written into a palette directly: new swatches are created as
 * resources below a parent, and the palette finds them there by its own search. The import walks
 * the parsed tree recursively, and fromASEFile() owns that tree until the walk is done.
 */
#include "model/base/PaletteHelpers.h"

#include "io/parsers/ASEFileParser.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <memory>

namespace Hueloom {

namespace {

// The returned pointer is not counted; holder keeps the asset alive and must outlive its use. The
// result is null when the asset is missing or is not a swatch.
const Swatch *swatchOf(const Brookhold::ResourceHandle &handle, AssetSP &holder)
{
    holder = handle.finalAsset();
    return qobject_cast<const Swatch *>(holder.data());
}

} // namespace

// A failed lookup returns an empty handle, so the identifier tells a hit from a miss.
bool PaletteHelpers::containsColor(const Palette &palette, const QColor &color)
{
    return !palette.findSwatchByColor(color).stringIdentifier().isEmpty();
}

int PaletteHelpers::indexOfColor(const Palette &palette, const QColor &color)
{
    const QList<Brookhold::ResourceHandle> handles = palette.swatches();
    for (int position = 0; position < handles.size(); ++position) {
        AssetSP holder;
        const Swatch *swatch = swatchOf(handles.at(position), holder);
        if (swatch && swatch->color() == color)
            return position;
    }
    return -1;
}

void PaletteHelpers::addSwatch(Palette &palette, const QColor &color, const QString &name)
{
    // The counted pointer holds the new swatch during the call, which is handed a raw pointer.
    const SwatchSP swatch(new Swatch(color));
    const ObjectSP parent(palette.owningResource());
    Brookhold::ResourceTypeInfo::createResource(parent, Brookhold::ResourceType_Swatch, swatch.data(), name, true, true,
                                                -1, false);
}

// When the colour is already there, the given name is dropped and the existing swatch keeps its
// own.
void PaletteHelpers::addUniqueSwatch(Palette &palette, const QColor &color, const QString &name)
{
    if (!containsColor(palette, color))
        addSwatch(palette, color, name);
}

// Two null pointers are equal, one null pointer is not equal to a palette. Swatches are compared
// pairwise by position, so order matters and not just content.
bool PaletteHelpers::palettesEqual(const Palette *a, const Palette *b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    const QList<Brookhold::ResourceHandle> first = a->swatches();
    const QList<Brookhold::ResourceHandle> second = b->swatches();
    if (first.size() != second.size())
        return false;
    for (int i = 0; i < first.size(); ++i) {
        AssetSP holderA, holderB;
        if (!Swatch::swatchesLogicalyEqual(swatchOf(first.at(i), holderA), swatchOf(second.at(i), holderB)))
            return false;
    }
    return true;
}

void PaletteHelpers::fromASEFile(const Brookhold::ResourceHandle &parent, QIODevice &device)
{
    // The deleter frees the parsed tree on every way out; the walk below only borrows the nodes.
    std::unique_ptr<Parsers::ASE::DataSet, void (*)(Parsers::ASE::DataSet *)> nodes(
        Parsers::ASE::ASEFileParser::parse(&device), &Parsers::ASE::deleteDataSet);
    if (!nodes)
        return;
    subnodesFromASEData(parent, *nodes);
}

// Sections become directories and their children are created inside them: a section with two
// colours gives one directory holding two swatches. Nodes of other kinds are skipped.
void PaletteHelpers::subnodesFromASEData(const Brookhold::ResourceHandle &parent,
                                         const QList<Parsers::ASE::Data *> &nodes)
{
    const ObjectSP parentResource(parent.resource().data());
    for (const Parsers::ASE::Data *node : nodes) {
        if (node->kind == Parsers::ASE::Data::KindSwatch) {
            const auto *entry = static_cast<const Parsers::ASE::StubSwatch *>(node);
            const SwatchSP swatch(new Swatch());
            swatch->setColor(entry->color);
            Brookhold::ResourceTypeInfo::createResource(parentResource, Brookhold::ResourceType_Swatch, swatch.data(),
                                                        entry->name, true, true, -1, false);
        } else if (node->kind == Parsers::ASE::Data::KindSection) {
            const auto *section = static_cast<const Parsers::ASE::StubSection *>(node);
            const Brookhold::ResourceSP folder = Brookhold::ResourceTypeInfo::createResource(
                parentResource, Brookhold::ResourceType_Directory, nullptr, section->name, true, true, -1, false);
            subnodesFromASEData(Brookhold::ResourceHandle(folder), section->children);
        }
    }
}

} // namespace Hueloom
