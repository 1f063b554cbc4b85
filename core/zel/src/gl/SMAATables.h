#pragma once

// The lookup tables of the morphological anti-aliasing shaders ("SMAA.glslh"),
// computed here from the line model the shaders assume, once per process.
//
// Area table: 160 x 560 texels of two bytes, rows from the first uploaded one.
// Seven blocks of 80 rows, one per sub-sample offset of the line (offsets
// smaaSubsampleOffset(0..6)). In each block the left 80 columns serve straight
// edge runs, the right 80 diagonal runs; both are 4 x 4 patterns of 20 x 20
// cells. Pattern (column c1, row c2) is the crossing at the run's first and
// second end: 0 none, 1 on the pixel's own side, 2 on the far side, 3 both.
// Cell (i, j) of a straight run is the pixel i * i pixels from the first end and
// j * j from the second (the shaders read it at the square roots, between
// cells); of a diagonal run, i and j pixels. The first byte is how much the pixel
// takes from across the edge, the second how much the pixel across takes from it.
//
// Search table: 64 x 16 bytes. A search fetches two edge texels at once, the
// nearer with weight 0.75, the farther with 0.25, so the run and crossing
// channels each read 0, 0.25, 0.75 or 1. Column 31 * run value (plus 32 for
// searches towards higher coordinates) and row 15 * crossing value give how
// many of the two pixels still belong to the run, stored as half of it.
#include <cstdint>
#include <vector>

namespace Oberline {
namespace Zel {

constexpr int SMAAAreaTableWidth = 160;
constexpr int SMAAAreaTableHeight = 560;
constexpr int SMAASearchTableWidth = 64;
constexpr int SMAASearchTableHeight = 16;

// Offset of the line across its edge, in pixels, of sub-sample block `index`.
float smaaSubsampleOffset(int index);

// Coverage a pixel gives and takes across a straight edge run: d1 and d2
// pixels to the run's ends, c1 and c2 their crossing patterns (see above).
void smaaOrthogonalArea(float d1, float d2, int c1, int c2, float offset, float &takes, float &gives);
// The same for a run along a diagonal staircase.
void smaaDiagonalArea(float d1, float d2, int c1, int c2, float offset, float &takes, float &gives);

// Row-major tables as uploaded: RG bytes, then R bytes.
const std::vector<std::uint8_t> &smaaAreaTable();
const std::vector<std::uint8_t> &smaaSearchTable();

} // namespace Zel
} // namespace Oberline
