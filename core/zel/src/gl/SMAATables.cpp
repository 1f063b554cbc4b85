#include "gl/SMAATables.h"

#include <algorithm>
#include <cmath>

namespace Oberline {
namespace Zel {

namespace {

constexpr int BlockRows = 80;
constexpr int PatternCells = 20;
constexpr int DiagonalColumn = 80;

// +1: the crossing edge lies on the pixel's own side, so the line bends into
// it; -1: on the far side; none or both leave the line on the edge.
float endShape(int crossing)
{
    return crossing == 1 ? 1.0f : crossing == 2 ? -1.0f : 0.0f;
}

std::uint8_t toByte(float value)
{
    return std::uint8_t(std::lround(std::min(std::max(value, 0.0f), 1.0f) * 255.0f));
}

// Height of the line over the edge at x along a run of the given length, in
// pixels; positive heights reach into the pixel's own row.
float lineHeight(float x, float length, float shape1, float shape2)
{
    if (shape1 != 0.0f && shape1 == shape2) {
        // Both ends bend the same way: two half lines meeting the edge midway.
        const float middle = 0.5f * length;
        return x < middle ? 0.5f * shape1 * (1.0f - x / middle) : 0.5f * shape2 * (x - middle) / middle;
    }
    // One bend, or opposite bends: one line from end to end.
    return 0.5f * shape1 + (0.5f * shape2 - 0.5f * shape1) * x / length;
}

// Two bilinear weights per fetch: 0.75 for the nearer texel, 0.25 for the farther.
void nearFar(float value, bool &nearSet, bool &farSet)
{
    const float codes[4] = {0.0f, 0.25f, 0.75f, 1.0f};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (std::abs(value - codes[i]) < std::abs(value - codes[best]))
            best = i;
    nearSet = best >= 2;
    farSet = best == 1 || best == 3;
}

std::vector<std::uint8_t> buildAreaTable()
{
    std::vector<std::uint8_t> table(size_t(SMAAAreaTableWidth * SMAAAreaTableHeight * 2), 0);
    for (int block = 0; block < SMAAAreaTableHeight / BlockRows; ++block) {
        const float offset = smaaSubsampleOffset(block);
        for (int row = 0; row < BlockRows; ++row)
            for (int column = 0; column < SMAAAreaTableWidth; ++column) {
                const bool diagonal = column >= DiagonalColumn;
                const int x = diagonal ? column - DiagonalColumn : column;
                const int c1 = x / PatternCells;
                const int c2 = row / PatternCells;
                const int i = x % PatternCells;
                const int j = row % PatternCells;
                float takes = 0.0f;
                float gives = 0.0f;
                if (diagonal)
                    smaaDiagonalArea(float(i), float(j), c1, c2, offset, takes, gives);
                else
                    smaaOrthogonalArea(float(i * i), float(j * j), c1, c2, offset, takes, gives);
                const size_t at = size_t(((block * BlockRows + row) * SMAAAreaTableWidth + column) * 2);
                table[at] = toByte(takes);
                table[at + 1] = toByte(gives);
            }
    }
    return table;
}

std::vector<std::uint8_t> buildSearchTable()
{
    std::vector<std::uint8_t> table(size_t(SMAASearchTableWidth * SMAASearchTableHeight), 0);
    for (int y = 0; y < SMAASearchTableHeight; ++y)
        for (int x = 0; x < SMAASearchTableWidth; ++x) {
            const bool forwards = x >= SMAASearchTableWidth / 2;
            bool runNear = false, runFar = false, crossNear = false, crossFar = false;
            nearFar(float(x % 32) / 31.0f, runNear, runFar);
            nearFar(float(y) / 15.0f, crossNear, crossFar);
            // A crossing edge on the nearer texel lies on its near side when
            // searching forwards (the run ends before it) and on its far side
            // when searching backwards (the run ends after it).
            int count = 0;
            if (!runNear)
                count = 0;
            else if (crossNear)
                count = forwards ? 0 : 1;
            else if (forwards && crossFar)
                count = 1;
            else if (!runFar)
                count = 1;
            else
                count = 2;
            table[size_t(y * SMAASearchTableWidth + x)] = count == 0 ? 0 : count == 1 ? 128 : 255;
        }
    return table;
}

} // namespace

float smaaSubsampleOffset(int index)
{
    static const float offsets[7] = {0.0f, -0.25f, 0.25f, -0.125f, 0.125f, -0.375f, 0.375f};
    return index >= 0 && index < 7 ? offsets[index] : 0.0f;
}

void smaaOrthogonalArea(float d1, float d2, int c1, int c2, float offset, float &takes, float &gives)
{
    takes = 0.0f;
    gives = 0.0f;
    const float shape1 = endShape(c1);
    const float shape2 = endShape(c2);
    // A run without bends is a straight pixel edge: nothing to blend.
    if (shape1 == 0.0f && shape2 == 0.0f)
        return;
    const float length = d1 + d2 + 1.0f;
    const int samples = 64;
    for (int s = 0; s < samples; ++s) {
        const float x = d1 + (float(s) + 0.5f) / float(samples);
        const float height = lineHeight(x, length, shape1, shape2) + offset;
        takes += std::min(std::max(height, 0.0f), 1.0f);
        gives += std::min(std::max(-height, 0.0f), 1.0f);
    }
    takes /= float(samples);
    gives /= float(samples);
}

void smaaDiagonalArea(float d1, float d2, int c1, int c2, float offset, float &takes, float &gives)
{
    // The 45 degree line through the midpoints of the pixel's two edges cuts a
    // corner with legs of half a pixel, shared by the two edges; bends at the
    // ends move it across, by at most half a pixel.
    const float length = d1 + d2 + 1.0f;
    const float h1 = 0.5f * endShape(c1);
    const float h2 = 0.5f * endShape(c2);
    float shift = h1 + (h2 - h1) * (d1 + 0.5f) / length + offset;
    shift = std::min(std::max(shift, -0.5f), 0.5f);
    takes = 0.25f * (0.5f + shift) * (0.5f + shift);
    gives = 0.25f * (0.5f - shift) * (0.5f - shift);
}

const std::vector<std::uint8_t> &smaaAreaTable()
{
    static const std::vector<std::uint8_t> table = buildAreaTable();
    return table;
}

const std::vector<std::uint8_t> &smaaSearchTable()
{
    static const std::vector<std::uint8_t> table = buildSearchTable();
    return table;
}

} // namespace Zel
} // namespace Oberline
