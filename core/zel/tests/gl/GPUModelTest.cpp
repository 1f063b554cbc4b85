// The model's tables without drawing: drawables, flags and their order,
// names and properties, clearing and ownership.
#include "GPUModelTestSupport.h"

#include "gl/DrawBuffers.h"
#include "gl/GPUModel.h"
#include "gl/InstanceDataCollection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Oberline::Zel;
using GPUModelTest::commandBuffers;

TEST(GPUModel, FeatureFlagsStartAtFifteen)
{
    GPUModel model;
    EXPECT_EQ(model.getFeatureFlags(), 15u);
    // An empty mask asks for nothing and is satisfied. Otherwise every bit asked for has to be
    // set, so 8 | 16 fails although 8 alone passes.
    EXPECT_TRUE(model.hasFeatureFlags(0));
    EXPECT_TRUE(model.hasFeatureFlags(8));
    EXPECT_TRUE(model.hasFeatureFlags(1 | 2 | 4 | 8));
    EXPECT_FALSE(model.hasFeatureFlags(16));
    EXPECT_FALSE(model.hasFeatureFlags(8 | 16));
    // Setting replaces the flags instead of adding to them, which is why bit 8 is gone afterwards.
    model.setFeatureFlags(16);
    EXPECT_TRUE(model.hasFeatureFlags(16));
    EXPECT_FALSE(model.hasFeatureFlags(8));
}

TEST(GPUModel, SortingByFlagsIsStableAndKeepsHandles)
{
    GPUModel model;
    DrawBuffers *nine = commandBuffers(1);
    DrawBuffers *fiveA = commandBuffers(1);
    DrawBuffers *fiveB = commandBuffers(1);
    const int hNine = model.add(nine, 1, nullptr, nullptr, 9);
    const int hFiveA = model.add(fiveA, 1, nullptr, nullptr, 5);
    const int hFiveB = model.add(fiveB, 1, nullptr, nullptr, 5);
    EXPECT_EQ(hNine, 0);
    EXPECT_EQ(hFiveA, 1);
    EXPECT_EQ(hFiveB, 2);

    // After sorting by ascending flags the first drawable added belongs last. Handles must not
    // follow positions: handle 0 still has to find the buffers with flags 9.
    model.sortDrawablesByFlags();
    EXPECT_EQ(model.drawBuffers(hNine), nine);
    EXPECT_EQ(model.drawBuffers(hFiveA), fiveA);
    EXPECT_EQ(model.drawBuffers(hFiveB), fiveB);
    EXPECT_EQ(model.getFlags(hFiveA), 5u);

    // The order itself, and that equal flags keep theirs, through the static ordering.
    GPUModel::Drawable a, b;
    a.flags = 5;
    b.flags = 9;
    EXPECT_TRUE(GPUModel::flagsLessThan(a, b));
    EXPECT_FALSE(GPUModel::flagsLessThan(b, a));
    b.flags = 5;
    EXPECT_FALSE(GPUModel::flagsLessThan(a, b));
    EXPECT_FALSE(GPUModel::flagsLessThan(b, a));
}

TEST(GPUModel, FlagEditsCombineWithTheirMask)
{
    GPUModel model;
    for (int i = 0; i < 3; ++i)
        model.add(commandBuffers(1), 1, nullptr, nullptr, 0xF0);
    struct Case
    {
        const char *name;
        std::function<void()> edit;
        quint64 expected[3];
    };
    // The cases run in order on one model, each starting from what the last one left. In the
    // first, 0xF0 loses the mask bits 0x3C and becomes 0xC0, then gains 0x0F & 0x3C = 0x0C, giving
    // 0xCC. Ranges exclude their end: 1 to 3 touches handles 1 and 2.
    const Case cases[] = {
        {"setFlags keeps bits outside the mask", [&] { model.setFlags(0, 0x0F, 0x3C); }, {0xCC, 0xF0, 0xF0}},
        {"addFlags over a range", [&] { model.addFlags(1, 3, 0x01); }, {0xCC, 0xF1, 0xF1}},
        {"removeFlags", [&] { model.removeFlags(2, 0x10); }, {0xCC, 0xF1, 0xE1}},
        {"setFlags over a range", [&] { model.setFlags(0, 2, 0x00, 0xFF); }, {0x00, 0x00, 0xE1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        for (int h = 0; h < 3; ++h)
            EXPECT_EQ(model.getFlags(h), c.expected[h]) << "handle " << h;
    }
}

TEST(GPUModel, UVAndTangentSetsComeFromTheirFlagBits)
{
    GPUModel model;
    EXPECT_EQ(model.maxUVSets(), 0u);
    EXPECT_EQ(model.maxTangentSets(), 0u);
    // The UV count starts at bit 55 and the tangent count takes bits 52 to 54. Each maximum comes
    // from a different drawable, so the two are tracked separately.
    model.add(commandBuffers(1), 1, nullptr, nullptr, (3ull << 55) | (1ull << 52));
    // Seven fills the tangent field right up to the UV field, and bit 63 lies above both. Neither
    // may leak into a count: the UV value here must read as 2.
    model.add(commandBuffers(1), 1, nullptr, nullptr, (2ull << 55) | (7ull << 52) | (1ull << 63));
    EXPECT_EQ(model.maxUVSets(), 3u);
    EXPECT_EQ(model.maxTangentSets(), 7u);
}

TEST(GPUModel, IsDrawEmptyFollowsTheFilterAndCullingFlag)
{
    GPUModel model;
    EXPECT_TRUE(model.isDrawEmpty(0, 0));
    const int handle = model.add(commandBuffers(2), 1, nullptr, nullptr, 0x3);
    // The first argument is the wanted value and the second the mask, so a mask of 0 accepts each
    // drawable. Flags 0x3 contain bit 0x1 but not 0x4, and the last filter therefore matches
    // nothing.
    EXPECT_FALSE(model.isDrawEmpty(0, 0));
    EXPECT_FALSE(model.isDrawEmpty(0x1, 0x1));
    EXPECT_TRUE(model.isDrawEmpty(0x4, 0x4));

    // Both commands culled: empty only while the model counts culling.
    const GPUModel::BoundingBox box;
    model.loadBoundingBoxes(&box, 1);
    model.useBoundingBox(handle, 0, 0);
    model.useBoundingBox(handle, 1, 0);
    // Neither command has a transform, so the cull marks both.
    EXPECT_EQ(model.visibilityCull(), 2);
    EXPECT_TRUE(model.isDrawEmpty(0, 0));
    model.setFeatureFlags(15 & ~2ull);
    EXPECT_FALSE(model.isDrawEmpty(0, 0));
}

TEST(GPUModel, PropertiesReachEveryInstanceFiledUnderAName)
{
    InstanceDataPlan *plan = GPUModelTest::objectPlan();
    GPUModel model;
    // The two collections are passed as material data, with null as object data. This matters at
    // the end, where an object property has nothing to write to.
    auto *first = new InstanceDataCollection(plan, quint64(3));
    auto *second = new InstanceDataCollection(plan, quint64(1));
    const int a = model.add(commandBuffers(3), 1, first, nullptr, 0);
    const int b = model.add(commandBuffers(1), 1, second, nullptr, 0);
    model.addMaterialName(a, 2, QStringLiteral("red"));
    model.addMaterialName(b, 0, QStringLiteral("red"));
    model.addMaterialName(a, 0, QStringLiteral("blue"));

    const QVector<GPUModel::InstanceRef> red = model.materialInstances(QStringLiteral("red"));
    ASSERT_EQ(red.size(), 2);
    EXPECT_EQ(red[0].handle, a);
    EXPECT_EQ(red[0].instance, 2);
    EXPECT_EQ(red[1].handle, b);
    EXPECT_TRUE(model.materialInstances(QStringLiteral("green")).isEmpty());
    QStringList names = model.materialNames();
    // Sorted first, so that the test does not depend on the order in which the model lists its
    // names.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("blue"), QStringLiteral("red")}));

    const float colour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    model.setMaterialProperty(QStringLiteral("red"), QStringLiteral("Color"), colour, sizeof colour);
    // Nothing is filed under this name, so the call has to pass without effect.
    model.setMaterialProperty(QStringLiteral("green"), QStringLiteral("Color"), colour, sizeof colour);
    float back[4] = {};
    first->get(2, QStringLiteral("Color"), back);
    EXPECT_EQ(back[0], 1.0f);
    first->get(0, QStringLiteral("Color"), back);
    // Instance 0 of the same drawable is filed under another name, so its colour keeps its initial
    // zero.
    EXPECT_EQ(back[0], 0.0f);
    second->get(0, QStringLiteral("Color"), back);
    EXPECT_EQ(back[0], 1.0f);

    // Object names work alike on the object data; a drawable without it is skipped.
    model.addObjectName(a, 1, QStringLiteral("lamp"));
    EXPECT_EQ(model.objectInstances(QStringLiteral("lamp")).size(), 1);
    model.setObjectProperty(QStringLiteral("lamp"), QStringLiteral("Color"), colour, sizeof colour);
    EXPECT_EQ(model.objectNames(), QStringList{QStringLiteral("lamp")});
}

TEST(GPUModel, ClearDeletesWhatItWasGivenOnlyWhenAskedTo)
{
    // Live buffers are counted against this baseline, so objects left by other tests do not
    // matter.
    const int alive = DrawBuffers::NumAlive();
    DrawBuffers *kept = commandBuffers(1);
    {
        GPUModel model;
        // This covers the destructor as well as clear(): the buffers are added again below and
        // must still be alive when the model goes out of scope.
        model.setDeleteOnClear(false);
        model.add(kept, 1, nullptr, nullptr, 0);
        model.addTransform(-1, QMatrix4x4());
        model.clear();
        EXPECT_EQ(DrawBuffers::NumAlive(), alive + 1);
        EXPECT_EQ(model.numDrawables(), 0);
        EXPECT_TRUE(model.isDrawablesEmpty());
        // Handles and transforms start again; new transforms are visible.
        EXPECT_EQ(model.add(kept, 1, nullptr, nullptr, 0), 0);
        const int t = model.addTransform(-1, QMatrix4x4());
        EXPECT_EQ(t, 0);
        EXPECT_TRUE(model.isVisible(t));
    }
    EXPECT_EQ(DrawBuffers::NumAlive(), alive + 1);
    {
        GPUModel model;
        // This model keeps the default and takes ownership, so kept is deleted with it and must
        // not be used after this block.
        model.add(kept, 1, nullptr, nullptr, 0);
        EXPECT_EQ(model.getTotalVerts(), 0);
        EXPECT_GT(model.memoryEstimateCPU(), sizeof(GPUModel));
    }
    EXPECT_EQ(DrawBuffers::NumAlive(), alive);
}

TEST(GPUModel, SetReplacesContentAndResizesTheCommandTables)
{
    GPUModel model;
    // The unique pointers below own the buffers. They are also destroyed before the model, which
    // therefore must not delete them.
    model.setDeleteOnClear(false);
    std::unique_ptr<DrawBuffers> three(commandBuffers(3));
    std::unique_ptr<DrawBuffers> one(commandBuffers(1));
    const int handle = model.add(three.get(), 1, nullptr, nullptr, 0x1);
    const GPUModel::BoundingBox box;
    model.loadBoundingBoxes(&box, 1);
    EXPECT_EQ(model.visibilityCull(), 3);
    // With value and mask both 0x2 the old bit 0x1 survives, giving 0x3. The command table shrinks
    // from three entries to one.
    model.set(handle, one.get(), nullptr, nullptr, 0x2, 0x2);
    EXPECT_EQ(model.drawBuffers(handle), one.get());
    EXPECT_EQ(model.getFlags(handle), 0x3u);
    // The one remaining command keeps its mark.
    EXPECT_TRUE(model.isDrawEmpty(0, 0));
    model.set(handle, three.get(), nullptr, nullptr, 0, 0);
    EXPECT_FALSE(model.isDrawEmpty(0, 0));
    // Growing back to three adds two unmarked commands, while command 0 still has its mark from
    // the first cull. The new cull therefore counts 2.
    EXPECT_EQ(model.visibilityCull(), 2);
}
