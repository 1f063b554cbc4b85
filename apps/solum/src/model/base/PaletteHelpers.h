#pragma once

#include "model/brookhold/ResourceHandle.h"

#include <QColor>
#include <QList>
#include <QString>

class QIODevice;

namespace Hueloom {

class Palette;

namespace Parsers {
namespace ASE {
class Data;
} // namespace ASE
} // namespace Parsers

// Searching palettes by colour, adding swatches, comparing palettes and
// importing ASE files below a resource.
class PaletteHelpers
{
public:
    static bool containsColor(const Palette &palette, const QColor &color);
    // A position in the palette's swatch list (handles that do not resolve
    // count too), or -1.
    static int indexOfColor(const Palette &palette, const QColor &color);
    // A new swatch resource appended below the palette's resource; its name
    // is made unique among its siblings.
    static void addSwatch(Palette &palette, const QColor &color, const QString &name);
    static void addUniqueSwatch(Palette &palette, const QColor &color, const QString &name);
    static bool palettesEqual(const Palette *a, const Palette *b);
    // One swatch resource per colour entry below parent; nothing for a stream
    // that is not ASE.
    static void fromASEFile(const Brookhold::ResourceHandle &parent, QIODevice &device);

    PaletteHelpers() = delete;

private:
    static void subnodesFromASEData(const Brookhold::ResourceHandle &parent, const QList<Parsers::ASE::Data *> &nodes);
};

} // namespace Hueloom
