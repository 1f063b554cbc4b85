/*
 * Defines the interface's virtual destructor out of line.
 */
#include "model/base/PaletteProvider.h"

namespace Hueloom {

PaletteProvider::~PaletteProvider() = default;

} // namespace Hueloom
