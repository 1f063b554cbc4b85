#pragma once

#include "geometry/IntrusivePointer.h"
#include "geometry/Path.h"

#include <QVector>

namespace Oberline {
namespace Linewright {

class BooleanOp
{
public:
    enum Op : qint32
    {
        Union = 0,
        Intersection = 1,
        Difference = 2,
        InverseDifference = 3,
        Exclusion = 4,
        Division = 5,
        Trim = 6,
        SplitFirst = 7,
        SplitBoth = 8,
        ClipInside = 9
    };
};

// Two operands, each a list of closed paths read with the even-odd rule. The
// result paths are new objects; the operands are only read. With closePaths an
// open path takes part with its closing segment.
QVector<IntrusivePointer<Path>> booleanOp(const QVector<IntrusivePointer<Path>> &a,
                                          const QVector<IntrusivePointer<Path>> &b, BooleanOp::Op op, bool closePaths);

// A list of operands, folded (or traced together for Exclusion and Division);
// each result entry is one compound path: an outline followed by what nests in it.
QVector<QVector<IntrusivePointer<Path>>> booleanOp(const QVector<QVector<IntrusivePointer<Path>>> &operands,
                                                   BooleanOp::Op op, bool closePaths);

// Outline loops of a list of closed paths that may cross themselves and each
// other: edges inside the covered area (non-zero rule) are removed.
QVector<IntrusivePointer<Path>> simplify(const QVector<IntrusivePointer<Path>> &paths);

} // namespace Linewright
} // namespace Oberline
