// Bounding boxes, culling and scene bounds of GPUModel.
#include "gl/GPUModel.h"

#include "gl/Bounds.h"

#include <QVector3D>
#include <QVector4D>

#include <algorithm>

namespace Oberline {
namespace Zel {

// Copies the boxes, so the caller keeps ownership of its array; a null pointer or a count of zero
// or less just leaves the list empty. Commands refer to boxes by index, so a new list must keep
// the order that useBoundingBox() relied on.
void GPUModel::loadBoundingBoxes(const BoundingBox *boxes, int count)
{
    _boundingBoxes.clear();
    if (!boxes || count <= 0)
        return;
    _boundingBoxes.reserve(count);
    for (int i = 0; i < count; ++i)
        _boundingBoxes.append(boxes[i]);
}

// The box index is stored unchecked. The passes below test it with isValidBoundingBox(), and an
// invalid one means the command has no box.
void GPUModel::useBoundingBox(int handle, int command, int box)
{
    _drawables[_handles.at(handle)].commandBoundingBoxes[command] = box;
}

void GPUModel::resetCulling()
{
    if (!hasFeatureFlags(kFeatureCulling))
        return;
    // Flags and counter are cleared together: numCulled has to match the number of true flags,
    // because frustumCull() and sceneBounds() skip a drawable on the counter alone.
    for (Drawable &drawable : _drawables) {
        std::fill(drawable.commandCulled.begin(), drawable.commandCulled.end(), false);
        drawable.numCulled = 0;
    }
    _boundsDirty = true;
}

// The command must not be culled yet, or numCulled would count it twice; the callers skip culled
// commands first.
void GPUModel::cull(Drawable &drawable, int command, int &culled)
{
    drawable.commandCulled[command] = true;
    ++drawable.numCulled;
    ++culled;
}

// Culls by the state of the transforms and returns how many commands were newly culled. Flags
// already set stay set, so results add up with those of frustumCull() until resetCulling().
int GPUModel::visibilityCull()
{
    int culled = 0;
    for (Drawable &drawable : _drawables) {
        const int n = drawable.commandTransforms.size();
        if (drawable.flags & kDrawableCulledWhole) {
            std::fill(drawable.commandCulled.begin(), drawable.commandCulled.end(), true);
            // Has to run before numCulled is overwritten: with 10 commands, 3 of them culled
            // earlier, it adds 7.
            culled += n - drawable.numCulled;
            drawable.numCulled = n;
            continue;
        }
        for (int i = 0; i < n; ++i) {
            if (drawable.commandCulled.at(i))
                continue;
            const int t = drawable.commandTransforms.at(i);
            if (!isValidTransform(t)) {
                cull(drawable, i, culled);
                continue;
            }
            const int state = _transformVisibility.at(t);
            if (state == 2 || state == 3) {
                cull(drawable, i, culled);
                continue;
            }
            const int parent = _transformParents.at(t);
            // A direct parent in state 3 culls its children, one in state 2 does not;
            // isParentHidden() is then asked about the grandparent.
            if (isValidTransform(parent)
                && (_transformVisibility.at(parent) == 3 || isParentHidden(_transformParents.at(parent)))) {
                cull(drawable, i, culled);
                continue;
            }
            // The world matrix of a dirty transform, or of one below a dirty parent, is out of
            // date, so the command stays visible rather than being judged by it.
            if (_transformDirty.at(t) || (isValidTransform(parent) && isTransformDirty(parent)))
                continue;
            // A row of (almost) zeros squashes the instance to nothing.
            const QMatrix4x4 &world = _worldTransforms.at(t);
            for (int row = 0; row < 3; ++row) {
                if (world.row(row).lengthSquared() < 1e-6f) {
                    cull(drawable, i, culled);
                    break;
                }
            }
        }
    }
    _boundsDirty = true;
    return culled;
}

int GPUModel::frustumCull(const QMatrix4x4 &projectionView)
{
    int culled = 0;
    for (Drawable &drawable : _drawables) {
        const int n = drawable.commandTransforms.size();
        if (drawable.numCulled >= n)
            continue;
        for (int j = 0; j < n; ++j) {
            if (drawable.commandCulled.at(j))
                continue;
            const int b = drawable.commandBoundingBoxes.at(j);
            // Without a box there is nothing to test, so the command stays visible.
            if (!isValidBoundingBox(b))
                continue;
            const int t = drawable.commandTransforms.at(j);
            if (!isValidTransform(t)) {
                cull(drawable, j, culled);
                continue;
            }
            if (isTransformDirty(t))
                continue;
            // With the instance's matrix multiplied in, the planes come out in the box's own space
            // and the box needs no transforming. For an identity matrix, row3 + row0 is (1, 0, 0,
            // 1), the half-space x > -1. The normals are not unit length, which is fine because
            // only the sign of the distance is read.
            const QMatrix4x4 combined = projectionView * _worldTransforms.at(t);
            const QVector4D row0 = combined.row(0);
            const QVector4D row1 = combined.row(1);
            const QVector4D row2 = combined.row(2);
            const QVector4D row3 = combined.row(3);
            const QVector4D planes[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
            const BoundingBox &box = _boundingBoxes.at(b);
            for (const QVector4D &plane : planes) {
                // The corner farthest along the normal: when even it is outside, all is.
                const float x = plane.x() >= 0.0f ? box.max[0] : box.min[0];
                const float y = plane.y() >= 0.0f ? box.max[1] : box.min[1];
                const float z = plane.z() >= 0.0f ? box.max[2] : box.min[2];
                // For the plane (1, 0, 0, 1) and a box from x = -3 to -2, the corner at -2 gives
                // -1, so the box is culled. A box that is outside the frustum but not wholly
                // behind a single plane is kept.
                if (plane.x() * x + plane.y() * y + plane.z() * z + plane.w() <= 0.0f) {
                    cull(drawable, j, culled);
                    break;
                }
            }
        }
    }
    _boundsDirty = true;
    return culled;
}

// Union of the boxes of the commands not culled, cached until a culling pass or updateTransforms()
// sets _boundsDirty. It reads the stored world matrices, so updateTransforms() should run first.
GPUModel::BoundingBox GPUModel::sceneBounds()
{
    if (!_boundsDirty)
        return _sceneBounds;
    _sceneBounds = BoundingBox();
    auto widen = [this](const QVector3D &lower, const QVector3D &upper) {
        for (int axis = 0; axis < 3; ++axis) {
            _sceneBounds.min[axis] = std::min(_sceneBounds.min[axis], lower[axis]);
            _sceneBounds.max[axis] = std::max(_sceneBounds.max[axis], upper[axis]);
        }
    };
    for (const Drawable &drawable : _drawables) {
        const int n = drawable.commandTransforms.size();
        if (drawable.numCulled >= n)
            continue;
        for (int j = 0; j < n; ++j) {
            const int b = drawable.commandBoundingBoxes.at(j);
            if (drawable.commandCulled.at(j) || !isValidBoundingBox(b))
                continue;
            const BoundingBox &box = _boundingBoxes.at(b);
            const Bounds local(QVector3D(box.min[0], box.min[1], box.min[2]),
                               QVector3D(box.max[0], box.max[1], box.max[2]));
            const int t = drawable.commandTransforms.at(j);
            if (!isValidTransform(t)) {
                // With no valid transform to place it, the box counts where it is.
                widen(local.boxLowerBounds(), local.boxUpperBounds());
                continue;
            }
            // Boxes are in the geometry's own space: the scene is where the
            // instances stand. Non-finite corners (NaN transforms) are left out.
            const Bounds placed = local.transform(_worldTransforms.at(t));
            const QVector3D lower = placed.boxLowerBounds();
            const QVector3D upper = placed.boxUpperBounds();
            if (lower.x() <= upper.x() && lower.y() <= upper.y() && lower.z() <= upper.z())
                widen(lower, upper);
        }
    }
    _boundsDirty = false;
    return _sceneBounds;
}

} // namespace Zel
} // namespace Oberline
