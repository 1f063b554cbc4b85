// Per-command culling and the scene bounds of what is left.
#include "GPUModelTestSupport.h"

#include "gl/GPUModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Oberline::Zel;
using GPUModelTest::commandBuffers;
using GPUModelTest::translation;

namespace {

// The corners are stored exactly as given, with no sorting of low and high, which is what lets
// kEmpty be built inside out.
GPUModel::BoundingBox box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    GPUModel::BoundingBox b;
    b.min[0] = x0;
    b.min[1] = y0;
    b.min[2] = z0;
    b.max[0] = x1;
    b.max[1] = y1;
    b.max[2] = z1;
    return b;
}

// Compares all six planes with a tolerance of 1e-4, enough for the rounding of a rotation. The
// checks are non-fatal, so one mismatch still reports the remaining axes, and a NaN on either side
// fails because no comparison with NaN holds.
void expectBox(const GPUModel::BoundingBox &actual, const GPUModel::BoundingBox &expected)
{
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(actual.min[axis], expected.min[axis], 1e-4f) << "min " << axis;
        EXPECT_NEAR(actual.max[axis], expected.max[axis], 1e-4f) << "max " << axis;
    }
}

// The bounds of nothing: min lies far above max, so growing it by a first real box yields that
// box. Neighbouring floats near 1e20 are much further apart than the tolerance of expectBox, so a
// match with this value is in effect exact.
const GPUModel::BoundingBox kEmpty = box(1e20f, 1e20f, 1e20f, -1e20f, -1e20f, -1e20f);

// A camera at the origin looking down -z with a 90-degree view, near 1, far 100.
QMatrix4x4 camera()
{
    QMatrix4x4 m;
    m.perspective(90.0f, 1.0f, 1.0f, 100.0f);
    return m;
}

} // namespace

TEST(GPUModelCulling, VisibilityCullMarksWhatCannotShow)
{
    struct Case
    {
        const char *name;
        std::function<void(GPUModel &, int handle)> setUp;
        int culled;
    };
    // Builds a setup step that puts both commands on one root transform. The inner lambda captures
    // by value because it runs after this call has returned and its parameters are gone. With
    // update false the transform is still dirty when the cull runs.
    auto placed = [](QMatrix4x4 matrix, int state, bool update) {
        return [=](GPUModel &model, int handle) {
            const int t = model.addTransform(-1, matrix);
            model.setVisibility(t, state);
            if (update)
                model.updateTransforms();
            model.useTransform(handle, 0, t);
            model.useTransform(handle, 1, t);
        };
    };
    // Scaling z by 0 leaves this matrix with a z row of (0, 0, 0, 0). In flatFive the scale is
    // applied after the translation, so its z row is (0, 0, 0, 5) and does not count as
    // degenerate.
    QMatrix4x4 flatZero;
    flatZero.scale(1.0f, 1.0f, 0.0f);
    QMatrix4x4 flatFive = translation(0, 0, 5);
    flatFive.scale(1.0f, 1.0f, 0.0f);
    const Case cases[] = {
        {"no transforms", [](GPUModel &, int) {}, 2},
        {"visible", placed(QMatrix4x4(), 1, true), 0},
        {"own commands hidden", placed(QMatrix4x4(), 2, true), 2},
        {"flattened at the origin", placed(flatZero, 1, true), 2},
        // The translation counts: the row's squared length is 25.
        {"flattened away from the origin", placed(flatFive, 1, true), 0},
        {"degenerate but not yet updated", placed(flatZero, 1, false), 0},
        {"hidden and not yet updated", placed(QMatrix4x4(), 3, false), 2},
        {"hidden parent",
         [](GPUModel &model, int handle) {
             // The commands use the child alone, whose own visibility is never changed. The
             // expected 2 therefore shows that the parent's hidden state reaches the child.
             const int parent = model.addTransform(-1, QMatrix4x4());
             const int child = model.addTransform(parent, QMatrix4x4());
             model.setVisibility(parent, 3);
             model.updateTransforms();
             model.useTransform(handle, 0, child);
             model.useTransform(handle, 1, child);
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Marks persist from one cull to the next, so each case needs a model of its own.
        GPUModel model;
        const int handle = model.add(commandBuffers(2), 1, nullptr, nullptr, 0);
        c.setUp(model, handle);
        EXPECT_EQ(model.visibilityCull(), c.culled);
        EXPECT_EQ(model.visibilityCull(), 0) << "marks already made are not counted again";
    }
}

TEST(GPUModelCulling, AWholeDrawableFlagCountsOnlyNewMarks)
{
    // Three commands, two with a visible transform. Command 2 has none, so the first cull marks
    // just that one. Once the whole drawable is flagged, the next cull reports the other two, not
    // three.
    GPUModel model;
    const int handle = model.add(commandBuffers(3), 1, nullptr, nullptr, 0);
    const int t = model.addTransform(-1, QMatrix4x4());
    model.updateTransforms();
    model.useTransform(handle, 0, t);
    model.useTransform(handle, 1, t);
    EXPECT_EQ(model.visibilityCull(), 1);
    model.addFlags(handle, GPUModel::kDrawableCulledWhole);
    EXPECT_EQ(model.visibilityCull(), 2);
    EXPECT_TRUE(model.isDrawEmpty(0, 0));

    // Reset only while the model counts culling.
    model.setFeatureFlags(15 & ~GPUModel::kFeatureCulling);
    // This reset has to leave the marks alone, since the culling feature is off. The flags are put
    // back before the query because isDrawEmpty also disregards marks while that feature is off.
    model.resetCulling();
    model.setFeatureFlags(15);
    EXPECT_TRUE(model.isDrawEmpty(0, 0));
    model.resetCulling();
    EXPECT_FALSE(model.isDrawEmpty(0, 0));
}

TEST(GPUModelCulling, FrustumCullTestsEachBoxWhereItsInstanceStands)
{
    struct Case
    {
        const char *name;
        QMatrix4x4 place;
        bool culled;
    };
    // With a 90-degree view the half-width of the frustum equals the depth: at z = -10 it reaches
    // from x = -10 to 10. A box at x = 50 spans 49 to 51 and is out, while one at x = -10 spans
    // -11 to -9 and is partly inside, so it must be kept. At z = -200 the nearest face is at -199,
    // past the far plane at 100.
    const Case cases[] = {
        {"in front", translation(0, 0, -10), false},
        {"behind the camera", translation(0, 0, 10), true},
        {"far to the side", translation(50, 0, -10), true},
        {"straddling the left plane", translation(-10, 0, -10), false},
        {"beyond the far plane", translation(0, 0, -200), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GPUModel model;
        const GPUModel::BoundingBox unit = box(-1, -1, -1, 1, 1, 1);
        model.loadBoundingBoxes(&unit, 1);
        const int handle = model.add(commandBuffers(1), 1, nullptr, nullptr, 0);
        const int t = model.addTransform(-1, c.place);
        // The update has to come before the cull, because a box whose transform is dirty is passed
        // over and would count as kept.
        model.updateTransforms();
        model.useTransform(handle, 0, t);
        model.useBoundingBox(handle, 0, 0);
        EXPECT_EQ(model.frustumCull(camera()), c.culled ? 1 : 0);
        EXPECT_EQ(model.frustumCull(camera()), 0);
    }
}

TEST(GPUModelCulling, FrustumCullWithoutBoxOrTransform)
{
    GPUModel model;
    const GPUModel::BoundingBox unit = box(-1, -1, -1, 1, 1, 1);
    model.loadBoundingBoxes(&unit, 1);
    const int handle = model.add(commandBuffers(3), 1, nullptr, nullptr, 0);
    const int behind = model.addTransform(-1, translation(0, 0, 10));
    model.updateTransforms();
    // Command 0: no box, kept wherever it is. Command 1: a box but no
    // transform, culled. Command 2: behind the camera, but its transform is
    // dirty, so it waits for the update.
    model.useTransform(handle, 0, behind);
    model.useBoundingBox(handle, 1, 0);
    model.useBoundingBox(handle, 2, 0);
    model.useTransform(handle, 2, behind);
    // Editing the transform after the update makes it dirty again. The new place, z = 20, is still
    // behind the camera, so the only thing that delays command 2 is the missing update.
    model.setLocalTransform(behind, translation(0, 0, 20), false);
    // This 1 is command 1. After the update the next 1 is command 2, and command 0, which shares
    // the same transform but has no box, is in neither count.
    EXPECT_EQ(model.frustumCull(camera()), 1);
    model.updateTransforms();
    EXPECT_EQ(model.frustumCull(camera()), 1);
}

TEST(GPUModelCulling, SceneBoundsCoverTheUnculledInstancesWhereTheyStand)
{
    GPUModel model;
    expectBox(model.sceneBounds(), kEmpty);
    const GPUModel::BoundingBox unit = box(-1, -1, -1, 1, 1, 1);
    model.loadBoundingBoxes(&unit, 1);
    const int handle = model.add(commandBuffers(3), 1, nullptr, nullptr, 0);
    // Commands exist now, but none has a box, so the bounds are still empty.
    expectBox(model.sceneBounds(), kEmpty);

    const int moved = model.addTransform(-1, translation(10, 0, 0));
    QMatrix4x4 turned = translation(0, 5, 0);
    turned.rotate(45.0f, 0.0f, 0.0f, 1.0f);
    const int rotated = model.addTransform(-1, turned);
    model.useTransform(handle, 0, moved);
    model.useTransform(handle, 1, rotated);
    model.useBoundingBox(handle, 0, 0);
    model.useBoundingBox(handle, 1, 0);
    model.useBoundingBox(handle, 2, 0);
    model.updateTransforms();
    // Command 2 has no transform and counts as stored; the rotated box reaches sqrt(2).
    const float r = std::sqrt(2.0f);
    // The moved box covers x 9 to 11, the stored one -1 to 1 on each axis, and the one turned by
    // 45 degrees x -r to r and y 5 - r to 5 + r. Their union takes its low x from the turned box,
    // its high x from the moved one and its high y from the turned one.
    expectBox(model.sceneBounds(), box(-r, -1, -1, 11, 5 + r, 1));

    // Moving an instance moves the bounds.
    model.setLocalTransform(moved, translation(-10, 0, 0), false);
    model.updateTransforms();
    expectBox(model.sceneBounds(), box(-11, -1, -1, r, 5 + r, 1));

    // Culled commands leave (the one without a transform among them); a reset
    // brings them back.
    model.setVisibility(rotated, 2);
    // The two marks are the hidden instance and command 2, which has no transform. What remains is
    // the moved box alone, x from -11 to -9.
    EXPECT_EQ(model.visibilityCull(), 2);
    expectBox(model.sceneBounds(), box(-11, -1, -1, -9, 1, 1));
    model.setVisibility(rotated, 1);
    model.resetCulling();
    expectBox(model.sceneBounds(), box(-11, -1, -1, r, 5 + r, 1));
}

TEST(GPUModelCulling, BoxTableChangesWaitForTheNextRecompute)
{
    GPUModel model;
    const GPUModel::BoundingBox unit = box(-1, -1, -1, 1, 1, 1);
    model.loadBoundingBoxes(&unit, 1);
    const int handle = model.add(commandBuffers(1), 1, nullptr, nullptr, 0);
    model.useBoundingBox(handle, 0, 0);
    // Asking here makes the model compute its bounds from the table as it now stands; the later
    // checks depend on that result being kept.
    expectBox(model.sceneBounds(), unit);

    // Loading zero boxes empties the table while the command still refers to index 0. The bounds
    // worked out earlier stay in force until resetCulling has them computed again.
    model.loadBoundingBoxes(nullptr, 0);
    EXPECT_FALSE(model.isValidBoundingBox(0));
    expectBox(model.sceneBounds(), unit);
    model.resetCulling();
    expectBox(model.sceneBounds(), kEmpty);
    // An index that is no longer valid counts as having no box, so the command is kept. A valid
    // box without a transform would have been culled.
    EXPECT_EQ(model.frustumCull(camera()), 0);
}

TEST(GPUModelCulling, NaNTransformsGiveADefinedResult)
{
    GPUModel model;
    const GPUModel::BoundingBox unit = box(-1, -1, -1, 1, 1, 1);
    model.loadBoundingBoxes(&unit, 1);
    const int handle = model.add(commandBuffers(2), 1, nullptr, nullptr, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QMatrix4x4 broken;
    broken.fill(nan);
    const int bad = model.addTransform(-1, broken);
    const int good = model.addTransform(-1, translation(0, 0, -10));
    model.updateTransforms();
    model.useTransform(handle, 0, bad);
    model.useTransform(handle, 1, good);
    model.useBoundingBox(handle, 0, 0);
    model.useBoundingBox(handle, 1, 0);
    // The counts are deliberately not checked: whether the NaN instance gets marked is left open,
    // and just the bounds afterwards are pinned down.
    model.visibilityCull();
    model.frustumCull(camera());
    const GPUModel::BoundingBox bounds = model.sceneBounds();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FALSE(std::isnan(bounds.min[axis]));
        EXPECT_FALSE(std::isnan(bounds.max[axis]));
    }
    // These are the bounds of the good instance alone, a unit box moved to z = -10, so the NaN one
    // adds nothing.
    expectBox(bounds, box(-1, -1, -11, 1, 1, -9));
}
