/*
 * Checks the matrices and signals of LocalTransform, which combines position, pivot, rotation,
 * scale and z-index, and of WorldTransform, which presents a local transform as seen through a
 * parent matrix. In the world tests a FixedHandle supplies that parent: setters on the world
 * object convert their value and write it to the local one, and getters convert back. Spies on
 * objectChanged collect the names of changed components, so the tests also fix the order in which
 * one call announces them.
 */
#include "CanvasTestSupport.h"

#include "model/canvas/obtransform.h"

#include <QSignalSpy>

#include <chrono>
#include <future>

using namespace CanvasTest;

namespace {

// A handle whose parent matrix the test sets.
class FixedHandle : public TransformHandle
{
public:
    bool root = false;
    // Changing this or root tells nobody; a test that wants listeners to know emits
    // transformChanged itself.
    QMatrix4x4 parent;

    bool isRoot() override { return root; }
    QMatrix4x4 parentTransform() override { return parent; }
    // For a singular parent QMatrix4x4::inverted() returns the identity, not an error.
    QMatrix4x4 parentInvertedTransform() override { return parent.inverted(); }
};

QStringList namesOf(const QSignalSpy &spy)
{
    QStringList names;
    // A spy is a list of argument lists, and the first argument of objectChanged is the
    // component's name.
    for (const QList<QVariant> &arguments : spy)
        names << arguments.at(0).toString();
    return names;
}

void expectNear(const QVector2D &actual, const QVector2D &expected)
{
    // The tolerance is absolute and leaves room for float rounding in rotations and inverses.
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4);
}

void expectNear(const QMatrix4x4 &actual, const QMatrix4x4 &expected)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), 1e-4) << "element " << r << "," << c;
}

} // namespace

TEST(TransformTest, NewTransformIsNeutral)
{
    LocalTransform transform;
    EXPECT_EQ(transform.rotation(), 0.0f);
    EXPECT_EQ(transform.pivot(), QVector2D(0, 0));
    EXPECT_EQ(transform.position(), QVector2D(0, 0));
    EXPECT_EQ(transform.scale(), QVector2D(1, 1));
    EXPECT_EQ(transform.zIndex(), 0.0f);
    EXPECT_TRUE(transform.transform().isIdentity());
    EXPECT_TRUE(transform.invertedTransform().isIdentity());
}

TEST(TransformTest, MatrixIsBuiltInTranslateTranslateRotateScaleTranslateOrder)
{
    LocalTransform transform;
    transform.setPosition(QVector2D(5, 7));
    transform.setPivot(QVector2D(2, 3));
    transform.setRotation(30);
    transform.setScale(QVector2D(2, 0.5f));
    transform.setZIndex(4);

    // Points meet these steps from the last to the first: the pivot moves to the origin, then
    // scale and rotation apply, then the pivot moves back and the position is added. Swapping
    // rotation and scale would shear, as the two scale factors differ.
    QMatrix4x4 expected;
    expected.translate(5, 7, 4);
    expected.translate(2, 3, 0);
    expected.rotate(30, 0, 0, 1);
    expected.scale(2, 0.5f, 1);
    expected.translate(-2, -3, 0);
    expectNear(transform.transform(), expected);
    expectNear(transform.invertedTransform(), expected.inverted());
    // Row 2, column 3 holds the shift along z. Neither rotation nor scale touches z, so the
    // z-index arrives unchanged.
    EXPECT_FLOAT_EQ(transform.transform()(2, 3), 4.0f);
}

TEST(TransformTest, PivotRotationMapsPointsAsExpected)
{
    LocalTransform transform;
    transform.setPivot(QVector2D(10, 0));
    transform.setRotation(90);
    const QMatrix4x4 m = transform.transform();
    // The pivot is the fixed point of the rotation.
    expectNear(m.map(QVector3D(10, 0, 0)).toVector2D(), QVector2D(10, 0));
    // Seen from the pivot the origin lies at (-10, 0); a quarter turn takes it to (0, -10), and
    // adding the pivot back gives (10, -10).
    expectNear(m.map(QVector3D(0, 0, 0)).toVector2D(), QVector2D(10, -10));
}

TEST(TransformTest, SettersCompareFuzzilyAndSignalEachChangeOnce)
{
    LocalTransform transform;
    transform.setRotation(45);
    transform.setPosition(QVector2D(100, 100));
    QSignalSpy rotation(&transform, &Transform::rotationChanged);
    QSignalSpy position(&transform, &Transform::positionChanged);
    QSignalSpy named(&transform, &Transform::objectChanged);

    // Within the relative tolerance: nothing.
    transform.setRotation(45.0001f);
    transform.setPosition(QVector2D(100.0001f, 100));
    EXPECT_EQ(rotation.count(), 0);
    EXPECT_EQ(position.count(), 0);
    EXPECT_EQ(named.count(), 0);

    // From zero any change counts.
    LocalTransform fresh;
    QSignalSpy freshRotation(&fresh, &Transform::rotationChanged);
    QSignalSpy freshNamed(&fresh, &Transform::objectChanged);
    // A relative tolerance around zero has no width, so even a millionth is stored and announced.
    fresh.setRotation(0.000001f);
    EXPECT_EQ(freshRotation.count(), 1);
    EXPECT_EQ(namesOf(freshNamed), QStringList{"rotation"});

    transform.setZIndex(2);
    transform.setScale(QVector2D(1, 3));
    transform.setPivot(QVector2D(1, 1));
    EXPECT_EQ(namesOf(named), (QStringList{"zIndex", "scale", "pivot"}));
}

// Listeners read the transform from other threads: every setter lets its
// lock go before it signals, so such a read never waits on the emitter.
TEST(TransformTest, SettersSignalAfterLettingTheLockGo)
{
    LocalTransform transform;
    QStringList blocked;
    // Connected without a receiver object, the lambda runs at once in the emitting thread, inside
    // the setter. The read must go to another thread, where it would have to wait for a lock the
    // setter still held.
    QObject::connect(&transform, &Transform::objectChanged, [&](const QString &name) {
        auto read = std::async(std::launch::async, [&transform] { return transform.transform(); });
        if (read.wait_for(std::chrono::seconds(2)) != std::future_status::ready)
            blocked << name;
    });
    transform.setRotation(30);
    transform.setPivot(QVector2D(1, 2));
    transform.setPosition(QVector2D(3, 4));
    transform.setScale(QVector2D(2, 2));
    transform.setZIndex(5);
    // The preserving setters announce the position and a second component in one call, so each has
    // two signals that must come after the lock is released.
    transform.setPivotPreserveWorldPosition(QVector2D(4, 4));
    transform.setScalePreserveWorldPosition(QVector2D(3, 3));
    EXPECT_TRUE(blocked.isEmpty()) << blocked.join(',').toStdString();
}

TEST(TransformTest, ZeroScaleGivesIdentityInverseAndLogs)
{
    // Set up before the transforms, so that it is listening when the inverse is worked out.
    LogRecorder log("Canvas.Transform");
    LocalTransform transform;
    // A zero factor makes the determinant zero. The inverse falls back to the identity, while the
    // scale is kept as it was set.
    transform.setScale(QVector2D(0, 1));
    EXPECT_TRUE(transform.invertedTransform().isIdentity());
    EXPECT_EQ(transform.scale(), QVector2D(0, 1));
    EXPECT_TRUE(log.messages().contains(
        "Hueloom::Canvas::LocalTransform::calculateTransform() - transform matrix is not invertible"));

    LocalTransform applied;
    QMatrix4x4 flatten;
    // The second way to a singular matrix: applying one from outside, which logs under its own
    // method name.
    flatten.scale(1, 0, 1);
    applied.applyTransform(flatten);
    EXPECT_TRUE(applied.invertedTransform().isIdentity());
    EXPECT_TRUE(log.messages().contains(
        "Hueloom::Canvas::LocalTransform::applyTransform() - transform matrix is not invertible"));
}

TEST(TransformTest, PreservingSettersKeepTheOriginInPlace)
{
    struct Row
    {
        const char *name;
        float rotation;
        bool pivot;
    };
    const Row rows[] = {{"plain pivot", 0, true}, {"rotated pivot", 90, true}, {"rotated scale", 90, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LocalTransform transform;
        transform.setRotation(row.rotation);
        transform.setPosition(QVector2D(3, 4));
        // With the pivot still at zero, the origin maps to the position, (3, 4), in every row.
        const QVector3D before = transform.transform().map(QVector3D());
        QSignalSpy named(&transform, &Transform::objectChanged);
        if (row.pivot)
            transform.setPivotPreserveWorldPosition(10, 5);
        else
            transform.setScalePreserveWorldPosition(2, 3);
        // In the "rotated pivot" row the new pivot alone would shift the origin by (10, 5) + (5,
        // -10) = (15, -5), so the position has to become (-12, 9) to hold it at (3, 4).
        expectNear(transform.transform().map(QVector3D()).toVector2D(), before.toVector2D());
        // The position is announced first, and even where its value stays the same, as in "plain
        // pivot".
        EXPECT_EQ(namesOf(named), (QStringList{"position", row.pivot ? "pivot" : "scale"}));
        if (row.rotation == 0.0f)
            expectNear(transform.position(), QVector2D(3, 4));
    }
}

TEST(TransformTest, ApplyingAHalfTurnAroundAPivotFlipsTheScale)
{
    LocalTransform transform;
    transform.setPivot(QVector2D(4, 2));
    QSignalSpy named(&transform, &Transform::objectChanged);
    QMatrix4x4 halfTurn;
    halfTurn.rotate(180, 0, 0, 1);
    transform.applyTransform(halfTurn);
    // A half turn equals a scale of -1 on both axes, and the decomposition puts it there, leaving
    // the rotation at 0 and unannounced.
    expectNear(transform.scale(), QVector2D(-1, -1));
    EXPECT_EQ(transform.rotation(), 0.0f);
    // Flipping around the pivot (4, 2) alone would send the origin to (8, 4), so the position
    // takes up (-8, -4) to match the applied matrix.
    expectNear(transform.position(), QVector2D(-8, -4));
    EXPECT_EQ(namesOf(named), (QStringList{"position", "scale"}));
    expectNear(transform.transform().map(QVector3D()).toVector2D(), QVector2D(0, 0));
}

TEST(TransformTest, ShearSurvivesUntilAComponentChanges)
{
    LocalTransform transform;
    QMatrix4x4 shear;
    // Moves x by half of y, which no mix of position, rotation and scale about this pivot can
    // express. The applied matrix is therefore kept as it is, next to its decomposed components.
    shear(0, 1) = 0.5f;
    transform.applyTransform(shear);
    EXPECT_FLOAT_EQ(transform.transform()(0, 1), 0.5f);
    // Adds to the current angle because applying the shear may have changed it; ten degrees more
    // is a change in any case. The setter rebuilds the matrix from the components, and the shear
    // is gone.
    transform.setRotation(transform.rotation() + 10);
    QMatrix4x4 rebuilt;
    rebuilt.translate(QVector3D(transform.position(), transform.zIndex()));
    rebuilt.rotate(transform.rotation(), 0, 0, 1);
    rebuilt.scale(transform.scale().x(), transform.scale().y(), 1);
    expectNear(transform.transform(), rebuilt);
}

TEST(TransformTest, AssignmentCopiesAndSignalsOnlyChangedComponents)
{
    LocalTransform source;
    source.setRotation(10);
    source.setZIndex(3);
    LocalTransform target;
    target.setRotation(10);
    QSignalSpy named(&target, &Transform::objectChanged);
    // The rotations are equal already, so only the z-index is announced. The spy set before the
    // assignment still hears it: the target keeps its own listeners.
    target = source;
    EXPECT_EQ(namesOf(named), QStringList{"zIndex"});
    expectNear(target.transform(), source.transform());
}

TEST(TransformTest, WorldTransformOverARootIsTheLocalTransform)
{
    LocalTransform local;
    local.setPosition(QVector2D(3, 4));
    local.setRotation(20);
    local.setScale(QVector2D(2, 2));
    FixedHandle handle;
    handle.root = true;
    // A parent matrix that must be ignored, because the handle says it is a root. The values then
    // pass through untouched, which is why the comparisons below are exact.
    handle.parent.translate(100, 100);
    WorldTransform world(local, handle);
    EXPECT_EQ(world.position(), local.position());
    EXPECT_EQ(world.rotation(), local.rotation());
    EXPECT_EQ(world.scale(), local.scale());
    EXPECT_EQ(world.transform(), local.transform());
    EXPECT_EQ(world.invertedTransform(), local.invertedTransform());
}

TEST(TransformTest, WorldTransformWorksInTheParentsSpace)
{
    LocalTransform local;
    FixedHandle handle;
    handle.parent.translate(10, 20, 2);
    handle.parent.rotate(90, 0, 0, 1);
    handle.parent.scale(2, 2, 1);
    // The world object works on these two objects and keeps no copy of the values, so they are
    // declared first and outlive it.
    WorldTransform world(local, handle);

    // Back through the parent: (10, 24) less (10, 20) is (0, 4), turned back by 90 degrees (4, 0),
    // halved (2, 0).
    world.setPosition(QVector2D(10, 24));
    expectNear(local.position(), QVector2D(2, 0));
    expectNear(world.position(), QVector2D(10, 24));

    // The parent contributes 90 of the 120 degrees, so the local rotation gets 30.
    world.setRotation(120);
    EXPECT_NEAR(local.rotation(), 30, 1e-3);
    EXPECT_NEAR(world.rotation(), 120, 1e-3);

    // The parent doubles both axes, so half of each factor is stored.
    world.setScale(QVector2D(4, 4));
    expectNear(local.scale(), QVector2D(2, 2));

    // The parent lifts by 2 and leaves z unscaled: 5 - 2 = 3.
    world.setZIndex(5);
    EXPECT_FLOAT_EQ(local.zIndex(), 3);
    EXPECT_FLOAT_EQ(world.zIndex(), 5);
    // The parent stands on the left, so a point passes through the local transform first.
    expectNear(world.transform(), handle.parent * local.transform());
}

TEST(TransformTest, ParentChangeReannouncesRotationPositionAndScaleOnly)
{
    LocalTransform local;
    FixedHandle handle;
    WorldTransform world(local, handle);
    QSignalSpy named(&world, &Transform::objectChanged);
    QSignalSpy pivot(&world, &Transform::pivotChanged);
    QSignalSpy zIndex(&world, &Transform::zIndexChanged);
    // The parent matrix is the same as before, so the signal alone sets off the notices; nothing
    // is compared. Pivot and z-index stay silent.
    emit handle.transformChanged();
    EXPECT_EQ(namesOf(named), (QStringList{"rotation", "position", "scale"}));
    EXPECT_EQ(pivot.count(), 0);
    EXPECT_EQ(zIndex.count(), 0);

    // Local changes come through under their own names.
    local.setPivot(QVector2D(1, 1));
    EXPECT_EQ(pivot.count(), 1);
    EXPECT_EQ(named.last().at(0).toString(), QStringLiteral("pivot"));
}

TEST(TransformTest, WorldInverseOfASingularParentIsIdentityAndLogged)
{
    LogRecorder log("Canvas.Transform");
    LocalTransform local;
    FixedHandle handle;
    // The local transform is neutral, so the singular matrix comes from the parent alone.
    handle.parent.scale(0, 1, 1);
    WorldTransform world(local, handle);
    EXPECT_TRUE(world.invertedTransform().isIdentity());
    EXPECT_TRUE(log.messages().contains(
        "Hueloom::Canvas::WorldTransform::invertedTransform() - transform matrix is not invertible"));
}
