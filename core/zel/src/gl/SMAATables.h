#pragma once

// The lookup tables of the morphological anti-aliasing shaders ("SMAA.glslh"):
// the area and search tables published with SMAA (MIT licence, see
// SMAA/LICENSE.txt), built into the library's resources from their raw bytes.
//
// Area table: 160 x 560 texels of two bytes, rows from the first uploaded one.
// Search table: 64 x 16 bytes, the packed form. "SMAA.glslh" tells how it
// reads them.
#include <cstdint>
#include <vector>

namespace Oberline {
namespace Zel {

constexpr int SMAAAreaTableWidth = 160;
constexpr int SMAAAreaTableHeight = 560;
constexpr int SMAASearchTableWidth = 64;
constexpr int SMAASearchTableHeight = 16;

// Row-major tables as uploaded: RG bytes, then R bytes. Read once per process.
const std::vector<std::uint8_t> &smaaAreaTable();
const std::vector<std::uint8_t> &smaaSearchTable();

} // namespace Zel
} // namespace Oberline
