// The transform hierarchy and what an update writes into the instances, and
// the cameras' projections.
#include "GPUModelTestSupport.h"

#include "gl/GPUModel.h"
#include "gl/InstanceDataCollection.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Oberline::Zel;
using GPUModelTest::commandBuffers;
using GPUModelTest::translation;

namespace {

// The record holds a mat4 column by column, while the QMatrix4x4 constructor from a float array
// reads its values row by row, so the result is transposed. Without that a translation would land
// in the bottom row and comparisons with it would fail.
QMatrix4x4 matrixOf(const InstanceDataCollection &collection, int instance, const char *member)
{
    // Zeroed first, so a get() that writes nothing yields a zero matrix, which matches none of the
    // expected transforms.
    float values[16] = {};
    collection.get(instance, QString::fromLatin1(member), values);
    return QMatrix4x4(values).transposed();
}

// Compares all 16 elements within an absolute 1e-5, which leaves room for float rounding in
// products and inverses. constData() is column-major: element i is row i % 4 of column i / 4, so a
// failure at "element 12" means the x translation.
void expectNear(const QMatrix4x4 &actual, const QMatrix4x4 &expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.constData()[i], expected.constData()[i], 1e-5f) << "element " << i;
}

QMatrix4x4 rotationZ(float degrees)
{
    QMatrix4x4 m;
    m.rotate(degrees, 0.0f, 0.0f, 1.0f);
    return m;
}

// A model with one drawable of `commands` commands whose object data it owns.
struct PlacedModel
{
    // The collection gets one record per command, so each command of the drawable has its own
    // record to receive a transform. The flags argument is 0.
    explicit PlacedModel(int commands = 1)
        : objectData(new InstanceDataCollection(GPUModelTest::objectPlan(), quint64(commands)))
    {
        handle = model.add(commandBuffers(commands), 1, nullptr, objectData, 0);
    }
    GPUModel model;
    // A plain pointer to data the model owns: read it only while the model lives, and do not
    // delete it.
    InstanceDataCollection *objectData;
    int handle = -1;
};

} // namespace

TEST(GPUModelTransforms, UpdatesRunOnlyAfterAChange)
{
    GPUModel model;
    // A model without transforms has nothing to do and reports that by returning false.
    EXPECT_FALSE(model.updateTransforms());
    const int t = model.addTransform(-1, translation(1, 2, 3));
    // A new transform starts dirty, so its world matrix is computed by the first update. That
    // update clears the mark, and the one after it finds no work.
    EXPECT_TRUE(model.isTransformDirty(t));
    EXPECT_TRUE(model.updateTransforms());
    EXPECT_FALSE(model.isTransformDirty(t));
    EXPECT_FALSE(model.updateTransforms());
    expectNear(model.worldTransform(t), translation(1, 2, 3));

    // The stored matrix again, with another flag: nothing changes, not even the flag.
    model.setLocalTransform(t, translation(1, 2, 3), true);
    EXPECT_FALSE(model.isTransformDirty(t));
    EXPECT_FALSE(model.updateTransforms());
}

TEST(GPUModelTransforms, AParentEditReachesTheChildsInstances)
{
    PlacedModel placed;
    GPUModel &model = placed.model;
    // The child's world is parent times local: (1, 0, 0) plus (0, 2, 0) gives (1, 2, 0), and (5,
    // 2, 0) once the parent has moved.
    const int parent = model.addTransform(-1, translation(1, 0, 0));
    const int child = model.addTransform(parent, translation(0, 2, 0));
    // Ties command 0 of the drawable to the child transform, so an update writes the child's
    // matrices into that command's record. The parent has no instance of its own here.
    model.useTransform(placed.handle, 0, child);
    ASSERT_TRUE(model.updateTransforms());
    expectNear(matrixOf(*placed.objectData, 0, "ModelMatrix"), translation(1, 2, 0));

    model.setLocalTransform(parent, translation(5, 0, 0), false);
    // The edit marks descendants at once, before any update runs, although only the parent was
    // touched.
    EXPECT_TRUE(model.isTransformDirty(child));
    ASSERT_TRUE(model.updateTransforms());
    expectNear(model.worldTransform(child), translation(5, 2, 0));
    expectNear(matrixOf(*placed.objectData, 0, "ModelMatrix"), translation(5, 2, 0));
    // The update moves the old world matrix to the previous one before it writes the new one,
    // hence (1, 2, 0) beside a current (5, 2, 0). The inverse belongs to the new matrix, which
    // negates the offset.
    expectNear(matrixOf(*placed.objectData, 0, "PreviousModelMatrix"), translation(1, 2, 0));
    expectNear(matrixOf(*placed.objectData, 0, "InverseModelMatrix"), translation(-5, -2, 0));

    // After a frame, instances that did not move have previous == current.
    model.updatePreviousMatrices();
    expectNear(matrixOf(*placed.objectData, 0, "PreviousModelMatrix"), translation(5, 2, 0));
}

TEST(GPUModelTransforms, SetWorldTransformSolvesForTheLocalMatrix)
{
    struct Case
    {
        const char *name;
        QMatrix4x4 parent;
        QMatrix4x4 expectedLocal;
    };
    // The local matrix sought is inverse(parent) * world. Under a parent at x = 1 a world x of 5
    // needs a local x of 4; under a parent turned by 90 degrees the local matrix has to turn back
    // by 90 first.
    const Case cases[] = {
        {"translated parent", translation(1, 0, 0), translation(4, 0, 0)},
        {"rotated parent", rotationZ(90), rotationZ(-90) * translation(5, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GPUModel model;
        const int parent = model.addTransform(-1, c.parent);
        const int child = model.addTransform(parent, QMatrix4x4());
        // Brings the parent's world matrix up to date, so that the local matrix is solved from
        // computed values.
        model.updateTransforms();
        model.setWorldTransform(child, translation(5, 0, 0));
        model.updateTransforms();
        expectNear(model.worldTransform(child), translation(5, 0, 0));
        // The update must leave the solved matrix as it is: the world matrix is derived from the
        // local one, and both are checked.
        expectNear(model.localTransform(child), c.expectedLocal);
    }
    // The rotated case as the numbers it stands for.
    GPUModel model;
    const int parent = model.addTransform(-1, rotationZ(90));
    const int child = model.addTransform(parent, QMatrix4x4());
    model.updateTransforms();
    model.setWorldTransform(child, translation(5, 0, 0));
    // Read without a further update: the local matrix is already solved when setWorldTransform()
    // returns.
    const QMatrix4x4 local = model.localTransform(child);
    EXPECT_NEAR(local(0, 3), 0.0f, 1e-5f);
    // Turning (5, 0, 0) by -90 degrees gives (0, -5, 0). Element (0, 1) is -sin(-90) = 1, which
    // tells this rotation from one by +90, where it would be -1.
    EXPECT_NEAR(local(1, 3), -5.0f, 1e-5f);
    EXPECT_NEAR(local(0, 1), 1.0f, 1e-5f);
}

TEST(GPUModelTransforms, MirroredWorldsAreThoseWithAnOddNumberOfFlippedAxes)
{
    struct Case
    {
        float sx, sy, sz;
        bool mirrored;
    };
    // The sign of the product of the scales decides: (-1, -1, 1) gives 1 and is not mirrored,
    // while (2, 3, -0.5) gives -3 and is. The sizes of the scales do not matter.
    const Case cases[] = {{1, 1, 1, false}, {-1, 1, 1, true}, {-1, -1, 1, false}, {2, 3, -0.5f, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << " " << c.sy << " " << c.sz);
        GPUModel model;
        QMatrix4x4 m;
        m.scale(c.sx, c.sy, c.sz);
        const int t = model.addTransform(-1, m);
        model.updateTransforms();
        EXPECT_EQ(model.isTransformMirrored(t), c.mirrored);
    }
}

TEST(GPUModelTransforms, IgnoringParentRotationKeepsScaleAndPositionAcrossUpdates)
{
    GPUModel model;
    // The parent scales by 2, then turns by 90 degrees, then moves by 10 in x. The child's offset
    // (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (10, 2, 0). So the parent's rotation still
    // steers the child's position; only the child's orientation ignores it.
    QMatrix4x4 parentMatrix = translation(10, 0, 0) * rotationZ(90);
    parentMatrix.scale(2.0f);
    const int parent = model.addTransform(-1, parentMatrix);
    const int child = model.addTransform(parent, QMatrix4x4());
    const QMatrix4x4 local = translation(1, 0, 0) * rotationZ(30);
    model.setLocalTransform(child, local, true);
    model.updateTransforms();

    // The child's own rotation, scaled by 2, where the parent puts (1, 0, 0).
    QMatrix4x4 expected = translation(10, 2, 0) * rotationZ(30);
    expected.scale(2.0f);
    expectNear(model.worldTransform(child), expected);
    // The flag affects the world matrix alone. The local matrix reads back as it was set, so later
    // updates start from the same input.
    expectNear(model.localTransform(child), local);

    // A second update through the parent neither compounds the scale nor loses the offset.
    model.setLocalTransform(
        parent, translation(0, 10, 0) * rotationZ(90) * QMatrix4x4(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1),
        false);
    model.updateTransforms();
    // The offset turns into (0, 2, 0) as before and the parent now adds (0, 10, 0), which makes
    // (0, 12, 0). The scale stays 2; building on the previous world matrix would have made it 4.
    expected = translation(0, 12, 0) * rotationZ(30);
    expected.scale(2.0f);
    expectNear(model.worldTransform(child), expected);
}

TEST(GPUModelTransforms, VisibilityOfAHierarchy)
{
    GPUModel model;
    const int root = model.addTransform(-1, QMatrix4x4());
    const int middle = model.addTransform(root, QMatrix4x4());
    const int leaf = model.addTransform(middle, QMatrix4x4());
    struct Case
    {
        const char *name;
        int rootState, middleState, leafState;
        bool rootVisible, middleVisible, leafVisible;
    };
    // State 2 hides only the transform itself, so a leaf below it still shows. State 3 hides the
    // transform and all below it, whatever their own states are. Other values, such as 0 and 7,
    // count as visible.
    const Case cases[] = {
        {"all visible", 1, 1, 1, true, true, true},       {"own commands hidden", 1, 2, 1, true, false, true},
        {"subtree hidden", 1, 3, 1, true, false, false},  {"root subtree hidden", 3, 1, 1, false, false, false},
        {"other values show", 7, 0, 1, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one model, so each sets all three states; a state left over from the
        // case before would change the result.
        model.setVisibility(root, c.rootState);
        model.setVisibility(middle, c.middleState);
        model.setVisibility(leaf, c.leafState);
        EXPECT_EQ(model.isVisible(root), c.rootVisible);
        EXPECT_EQ(model.isVisible(middle), c.middleVisible);
        EXPECT_EQ(model.isVisible(leaf), c.leafVisible);
    }
    // The possible ancestor comes first, and a transform counts as its own descendant.
    EXPECT_TRUE(model.isDescendant(root, leaf));
    EXPECT_TRUE(model.isDescendant(leaf, leaf));
    EXPECT_FALSE(model.isDescendant(leaf, root));
    // An index of -1 stands for "no parent" and is never hidden, which lets roots be treated like
    // other transforms.
    EXPECT_FALSE(model.isParentHidden(-1));
}

TEST(GPUModelTransforms, NamesAndTheirAbsence)
{
    GPUModel model;
    const int t = model.addTransform(-1, QMatrix4x4());
    model.setTransformName(t, QStringLiteral("arm"));
    // A second name is added beside the first and does not replace it: "arm" still finds the
    // transform, and both names are listed.
    model.setTransformName(t, QStringLiteral("limb"));
    EXPECT_EQ(model.findTransform(QStringLiteral("arm")), t);
    EXPECT_EQ(model.findTransform(QStringLiteral("leg")), -1);
    EXPECT_EQ(model.transformNames().size(), 2);
    // Unknown names are not errors: a transform lookup gives -1, a camera lookup the model's own
    // constant.
    EXPECT_EQ(model.getCameraIndex(QStringLiteral("front")), GPUModel::kInvalidCameraIndex);
}

TEST(GPUModelTransforms, TransformUsersFollowTheirDrawableThroughASort)
{
    GPUModel model;
    // Each drawable has a collection of its own, so a matrix written to the wrong drawable shows
    // up in the wrong collection.
    auto *nineData = new InstanceDataCollection(GPUModelTest::objectPlan(), quint64(1));
    auto *fiveData = new InstanceDataCollection(GPUModelTest::objectPlan(), quint64(1));
    const int nine = model.add(commandBuffers(1), 1, nullptr, nineData, 9);
    const int five = model.add(commandBuffers(1), 1, nullptr, fiveData, 5);
    const int tNine = model.addTransform(-1, translation(9, 0, 0));
    const int tFive = model.addTransform(-1, translation(5, 0, 0));
    model.useTransform(nine, 0, tNine);
    model.useTransform(five, 0, tFive);
    // The flags were added as 9, then 5, so an ascending sort swaps the drawables after their
    // transforms were assigned. If users were kept by position, the matrix for x = 9 would end up
    // in fiveData.
    model.sortDrawablesByFlags();
    ASSERT_TRUE(model.updateTransforms());
    expectNear(matrixOf(*nineData, 0, "ModelMatrix"), translation(9, 0, 0));
    expectNear(matrixOf(*fiveData, 0, "ModelMatrix"), translation(5, 0, 0));
}

TEST(GPUModelCameras, ProjectionsFollowTheFilmBackAndClipDefaults)
{
    GPUModel model;
    // Builds the symmetric frustum from its half extents at the near plane, the form in which the
    // expected values are worked out.
    auto frustum = [](float halfWidth, float halfHeight, float nearClip, float farClip) {
        QMatrix4x4 m;
        m.frustum(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClip, farClip);
        return m;
    };
    // No camera: perspective, s = 0.1 / 0.05 = 2.
    const float hh = 0.036f * 0.5f * 2.0f / 1.5f;
    // Index -1 asks for the projection without a camera. Here hh = 0.018 * 2 / 1.5 = 0.024 and the
    // half width is 1.5 * 0.024 = 0.036.
    expectNear(model.getCameraProjectionMatrix(-1, 1.5f), frustum(1.5f * hh, hh, 0.1f, 200.0f));
    // A square view shows the film's height; a wide one its width.
    expectNear(model.getCameraProjectionMatrix(-1, 1.0f), frustum(0.024f, 0.024f, 0.1f, 200.0f));
    expectNear(model.getCameraProjectionMatrix(-1, 2.0f), frustum(0.036f, 0.018f, 0.1f, 200.0f));

    GPUModel::Camera camera;
    camera.transform = model.addTransform(-1, translation(0, 0, 10));
    const int index = model.addCamera(camera, QStringLiteral("front"));
    EXPECT_EQ(model.getCameraIndex(QStringLiteral("front")), index);
    EXPECT_EQ(model.getCameraCount(), 1);
    model.setClipPlaneDefaults(1.0f, 10.0f);
    // The camera sets no clip distances, so it takes the new defaults. The scale is now 1.0 / 0.05
    // = 20, which turns the half extents 0.018 and 0.012 into 0.36 and 0.24.
    expectNear(model.getCameraProjectionMatrix(index, 1.5f), frustum(0.36f, 0.24f, 1.0f, 10.0f));

    // Orthographic, with film offsets and its own clip distances.
    camera.projection = 1;
    camera.orthoDistance = 5.0f;
    camera.horizontalOffset = 0.01f;
    // Clip distances set on the camera win over the defaults of 1 and 10 given above.
    camera.nearClip = 0.5f;
    camera.farClip = 50.0f;
    EXPECT_TRUE(model.setCamera(index, camera));
    // Only index 0 exists. Setting index 1 is refused and does not append a camera, so the count
    // stays 1.
    EXPECT_FALSE(model.setCamera(1, camera));
    EXPECT_EQ(model.getCameraCount(), 1);
    QMatrix4x4 ortho;
    // In an orthographic view the scale comes from orthoDistance, not from the near plane: 5 /
    // 0.05 = 100. The half width is 1.8 and the offset 1, so x runs from -0.8 to 2.8 and y from
    // -1.2 to 1.2.
    const float s = 5.0f / 0.05f;
    ortho.ortho(0.01f * s - 0.018f * s, 0.01f * s + 0.018f * s, -0.012f * s, 0.012f * s, 0.5f, 50.0f);
    expectNear(model.getCameraProjectionMatrix(index, 1.5f), ortho);

    // The camera's transform is still dirty until here, and the view matrix is taken from its
    // world matrix. The view is the inverse, so a camera at z = 10 gives -10.
    model.updateTransforms();
    expectNear(model.getCameraWorldSpaceMatrix(index), translation(0, 0, -10));
}

TEST(GPUModelLights, LightsAreCopiedWithTheirType)
{
    GPUModel model;
    Light light;
    light.parameters[0] = 0.5f;
    // The type sits in the top three bits of the word: this value is 2 shifted left by 61.
    light.typeWord = 0x4000000000000000ull;
    EXPECT_EQ(light.getLightType(), 2);
    const int index = model.addLight(light, QStringLiteral("key"));
    EXPECT_EQ(model.lightCount(), 1);
    Light back;
    model.getLight(index, back);
    EXPECT_EQ(back.getLightType(), 2);
    EXPECT_EQ(back.parameters[0], 0.5f);
    // The shift binds tighter than the or, so 12345 fills only low bits, which the type must
    // ignore.
    light.typeWord = 7ull << 61 | 12345;
    EXPECT_EQ(light.getLightType(), 7);
}

// The member is a mat4: the normal matrix sits in its upper left and the rest is
// the identity's, so a shader reading all 16 floats gets the right normals.
TEST(GPUModelTransforms, TheNormalMatrixFillsTheWholeFourByFourMember)
{
    // The plan is built and registered on the first run only; a repeated run in the same process
    // reuses it instead of registering the name twice.
    static InstanceDataPlan *plan = [] {
        auto *made = new InstanceDataPlan(QStringLiteral("ZelTestObjectWithNormals"));
        made->addMember(InstanceDataPlan::eMat4, QStringLiteral("ModelMatrix"));
        made->addMember(InstanceDataPlan::eMat4, QStringLiteral("ModelNormalMatrix"));
        InstanceDataRegistry::Instance().registerPlan(made);
        return made;
    }();
    auto *objectData = new InstanceDataCollection(plan, 1);
    GPUModel model;
    const int handle = model.add(commandBuffers(1), 1, nullptr, objectData, 0);
    QMatrix4x4 world = translation(3, -2, 7);
    // Rotation with uneven scale makes the inverse transpose differ from the world matrix's own
    // upper left part, so copying that part would not pass.
    world.rotate(30.0f, 1.0f, 2.0f, 0.5f);
    world.scale(2.0f, 0.5f, 3.0f);
    const int t = model.addTransform(-1, world);
    model.useTransform(handle, 0, t);
    ASSERT_TRUE(model.updateTransforms());

    QMatrix4x4 expected = world.inverted().transposed();
    // Transposing the inverse moves its translation into the bottom row. Resetting the last column
    // and row to the identity's leaves just the 3x3 normal matrix.
    expected.setColumn(3, QVector4D(0, 0, 0, 1));
    expected.setRow(3, QVector4D(0, 0, 0, 1));
    expectNear(matrixOf(*objectData, 0, "ModelNormalMatrix"), expected);
}
