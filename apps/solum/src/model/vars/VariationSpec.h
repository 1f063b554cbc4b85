#pragma once

#include <QVector>

namespace Hueloom {
namespace Vars {

// The number of candidates at each position of a combination.
class VariationSpec
{
public:
    // Counts in order up to the first negative one.
    explicit VariationSpec(int c0 = -1, int c1 = -1, int c2 = -1, int c3 = -1, int c4 = -1, int c5 = -1, int c6 = -1,
                           int c7 = -1, int c8 = -1, int c9 = -1);

    // The unfiltered number of combinations, wrapping in 32 bits.
    int allVariants() const;

    const QVector<int> &counts() const { return m_counts; }
    // Appends a position; a negative count is not taken.
    void append(int count);

private:
    QVector<int> m_counts;
};

} // namespace Vars
} // namespace Hueloom
