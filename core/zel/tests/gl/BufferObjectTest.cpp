// Buffer bookkeeping and the scope guards, checked against what GL itself holds.
#include "GLTestSupport.h"

#include "../MessageCapture.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/OpenGLDeviceContext.h"

#include <QVector>

#include <memory>

using namespace Oberline::Zel;

namespace {

// Returns the name the driver itself has bound to GL_ARRAY_BUFFER, or 0 for none, so a test can
// tell the real binding from what a wrapper believes.
GLint boundArrayBuffer()
{
    GLint name = 0;
    zgl::glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &name);
    return name;
}

// Reads the first count floats of the buffer through GL_COPY_READ_BUFFER, which leaves the
// GL_ARRAY_BUFFER binding under test and the wrapper's own record untouched. The -1 filling shows
// up in the comparison if the driver writes nothing, for instance because count reaches past the
// buffer's end.
QVector<float> readBack(BufferObject &buffer, int count)
{
    QVector<float> values(count, -1.0f);
    zgl::glBindBuffer(GL_COPY_READ_BUFFER, buffer.getBO());
    zgl::glGetBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(count * sizeof(float)), values.data());
    zgl::glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return values;
}

// Counts binds and unbinds; its bind answers as told.
class Probe : public Bindable
{
public:
    explicit Probe(bool answer)
        : answer(answer)
    {
    }
    bool bind() override
    {
        ++binds;
        return answer;
    }
    bool unbind() override
    {
        ++unbinds;
        return true;
    }
    bool answer;
    int binds = 0;
    int unbinds = 0;
};

} // namespace

using BufferObjects = GLFixture;

TEST_F(BufferObjects, UploadsReachTheDriverAndPartsAreReplaced)
{
    BufferObject buffer(nullptr);
    buffer.setTarget(GL_ARRAY_BUFFER);
    ASSERT_NE(buffer.getBO(), 0u);
    {
        AutoBinder binder(&buffer);
        ASSERT_TRUE(binder.isBound());
        EXPECT_EQ(boundArrayBuffer(), GLint(buffer.getBO()));
        ASSERT_TRUE(buffer.upload(QVector<float>{1, 2, 3, 4, 5, 6}, GL_STATIC_DRAW));
        // The offset counts values, not bytes: two values at offset 1 replace the 2 and the 3.
        ASSERT_TRUE(buffer.subUpload(QVector<float>{20, 30}, 1));
    }
    // The guard's scope has ended, so its destructor has already unbound the buffer.
    EXPECT_EQ(boundArrayBuffer(), 0);
    EXPECT_EQ(readBack(buffer, 6), (QVector<float>{1, 20, 30, 4, 5, 6}));
    EXPECT_EQ(buffer.valueCount(), 6);
    EXPECT_EQ(buffer.valueSize(), 4u);
    EXPECT_EQ(buffer.memoryEstimateGPU(), 24u);

    const unsigned short shorts[] = {7, 8, 9};
    AutoBinder binder(&buffer);
    // A full upload replaces the earlier storage and value size, so the estimate falls from 24
    // bytes to 3 * 2 = 6.
    ASSERT_TRUE(buffer.uploadGLushortData(shorts, 3, GL_STATIC_DRAW));
    EXPECT_EQ(buffer.memoryEstimateGPU(), 6u);
    const unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Here the caller states the value size: 2 values of 5 bytes make 10 bytes.
    ASSERT_TRUE(buffer.uploadArbitraryData(bytes, 2, GL_STATIC_DRAW, 5));
    EXPECT_EQ(buffer.memoryEstimateGPU(), 10u);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(BufferObjects, BrokenPreconditionsAreReportedAndRefused)
{
    BufferObject buffer(nullptr);
    MessageCapture capture;

    // This has to come before setTarget(), as the missing target is what makes bind() refuse.
    EXPECT_FALSE(buffer.bind());
    EXPECT_EQ(capture.count(QtCriticalMsg, "Assertion '0u != this->_target' failed: Buffer Object's target is not set "
                                           "when bind() is called"),
              1);

    buffer.setTarget(GL_ARRAY_BUFFER);
    ASSERT_TRUE(buffer.bind());
    // A second bind() through the same wrapper is refused, but it must not disturb the binding the
    // first one made.
    EXPECT_FALSE(buffer.bind());
    EXPECT_EQ(capture.count(QtCriticalMsg, QString::asprintf("[ !! ] Assertion '0u == this->_boBountTarget' failed: "
                                                             "Buffer Object is already bound on bind to target %d",
                                                             GL_ARRAY_BUFFER)),
              1)
        << capture.dump().toStdString();
    EXPECT_EQ(boundArrayBuffer(), GLint(buffer.getBO())) << "the buffer stays bound";

    const float values[] = {1, 2, 3};
    EXPECT_FALSE(buffer.upload(values, 0, GL_STATIC_DRAW));
    EXPECT_EQ(capture.count(QtCriticalMsg, "Buffer Object needs more and 0 values during upload"), 1);
    EXPECT_FALSE(buffer.uploadArbitraryData(values, 1, GL_STATIC_DRAW, 0));
    EXPECT_EQ(capture.count(QtCriticalMsg, "Buffer Object needs more and 0 value size during upload"), 1);

    ASSERT_TRUE(buffer.upload(values, 3, GL_STATIC_DRAW));
    // Two values at offset 2 would end at 4, past the 3 values held.
    EXPECT_FALSE(buffer.subUpload(values, 2, 2));
    EXPECT_EQ(capture.count(QtCriticalMsg, "[ !! ] Assertion 'offset + valueCount <= _valueCount' failed: Buffer "
                                           "Object is not large enough to hold data"),
              1)
        << capture.dump().toStdString();
    // The sum -1 + 1 = 0 would pass the size check, so a negative offset needs a check of its own.
    EXPECT_FALSE(buffer.subUpload(values, 1, -1));
    EXPECT_EQ(
        capture.count(QtCriticalMsg, "[ !! ] Assertion 'offset >= 0' failed: Buffer Object offset -1 is negative"), 1)
        << capture.dump().toStdString();
    // The count is still 1 after both refusals, so the negative offset did not raise the size
    // message a second time.
    EXPECT_EQ(capture.count(QtCriticalMsg, "Buffer Object is not large enough to hold data"), 1);
    EXPECT_EQ(readBack(buffer, 3), (QVector<float>{1, 2, 3}));

    ASSERT_TRUE(buffer.unbind());
    EXPECT_FALSE(buffer.unbind());
    EXPECT_EQ(capture.count(QtCriticalMsg, "Buffer Object is not bound on unbind"), 1);
    EXPECT_EQ(buffer.map(GL_READ_ONLY), nullptr);
    EXPECT_EQ(capture.count(QtCriticalMsg, "Buffer Object is not bound on map"), 1);
}

TEST_F(BufferObjects, TargetKindsAreCheckedButTakeEffect)
{
    MessageCapture capture;
    BufferObject uniform(nullptr);
    uniform.setTarget(GL_UNIFORM_BUFFER);
    EXPECT_EQ(capture.messages().size(), 0) << "uniform buffers use a plain target";

    // A uniform buffer counts as a plain target here, so the indexed setter reports it. The
    // message does not clear anything: target() still answers GL_UNIFORM_BUFFER.
    uniform.setIndexedTarget(GL_UNIFORM_BUFFER, 0, 0, 16);
    EXPECT_EQ(capture.count(QtCriticalMsg, "Cannot use setIndexedTarget() for non-indexed buffer object"), 1);
    EXPECT_EQ(uniform.target(), GLenum(GL_UNIFORM_BUFFER));

    // The next check expects no messages at all, so those from the uniform buffer must go first.
    // Atomic counters are the opposite case: the indexed setter is silent and the plain one
    // reports.
    capture.clear();
    BufferObject counter(nullptr);
    counter.setIndexedTarget(GL_ATOMIC_COUNTER_BUFFER, 0, 0, 4);
    EXPECT_EQ(capture.messages().size(), 0);
    counter.setTarget(GL_ATOMIC_COUNTER_BUFFER);
    EXPECT_EQ(capture.count(QtCriticalMsg, "Cannot use setTarget() for indexed buffer object"), 1);
    EXPECT_EQ(counter.target(), GLenum(GL_ATOMIC_COUNTER_BUFFER));
}

TEST_F(BufferObjects, RebindHandsTheBindingOver)
{
    BufferObject first(nullptr), second(nullptr);
    first.setTarget(GL_ARRAY_BUFFER);
    second.setTarget(GL_ARRAY_BUFFER);
    ASSERT_TRUE(first.bind());
    // There is no unbind() of first in between: rebind() takes the binding over and marks first as
    // unbound, which is why its own unbind() fails below.
    ASSERT_TRUE(second.rebind(&first));
    EXPECT_EQ(boundArrayBuffer(), GLint(second.getBO()));
    MessageCapture capture;
    EXPECT_FALSE(first.unbind()) << "first lost its binding";
    EXPECT_EQ(capture.count(QtCriticalMsg, "Buffer Object is not bound on unbind"), 1);

    // Two wrappers of one GL name hand the binding over without a GL call: the
    // GL binding is left as it was.
    BufferObject alias(second.getBO(), nullptr);
    alias.setTarget(GL_ARRAY_BUFFER);
    // Binding first's name directly, behind the wrappers' backs, makes a skipped GL call visible:
    // if the following rebind() called GL, the driver would report second's name instead.
    zgl::glBindBuffer(GL_ARRAY_BUFFER, first.getBO());
    ASSERT_TRUE(alias.rebind(&second));
    EXPECT_EQ(boundArrayBuffer(), GLint(first.getBO()));
    ASSERT_TRUE(alias.rebind(&alias, true));
    EXPECT_EQ(boundArrayBuffer(), GLint(second.getBO())) << "force binds again";
    EXPECT_TRUE(alias.rebind(&alias));
    ASSERT_TRUE(alias.unbind());
    EXPECT_EQ(boundArrayBuffer(), 0);
}

TEST_F(BufferObjects, OnlyManagedBuffersDeleteTheirName)
{
    GLuint name = 0;
    zgl::glGenBuffers(1, &name);
    // glGenBuffers only reserves a name; the buffer object comes into being at the first bind.
    // Without this glIsBuffer() would answer false below even though nobody deleted the name.
    zgl::glBindBuffer(GL_ARRAY_BUFFER, name);
    zgl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The counters are shared by the whole process, so the test compares with their values at the
    // start instead of with zero.
    const int alive = BufferObject::NumAlive();
    const int managed = BufferObject::NumAliveManaged();
    {
        QSharedPointer<BufferObject> wrapper = OpenGLDeviceContext::current()->newBuffer(name);
        EXPECT_EQ(wrapper->getBO(), name);
        EXPECT_EQ(BufferObject::NumAlive(), alive + 1);
        EXPECT_EQ(BufferObject::NumAliveManaged(), managed);
    }
    EXPECT_TRUE(zgl::glIsBuffer(name));
    // A wrapper around a foreign name leaves it alive when it goes, so the test deletes the name
    // itself.
    zgl::glDeleteBuffers(1, &name);

    GLuint owned = 0;
    {
        QSharedPointer<BufferObject> buffer = OpenGLDeviceContext::current()->newBuffer();
        EXPECT_EQ(BufferObject::NumAliveManaged(), managed + 1);
        owned = buffer->getBO();
        buffer->setTarget(GL_ARRAY_BUFFER);
        // The guard is declared after the buffer and so is destroyed first: the buffer is unbound
        // before it is deleted.
        AutoBinder binder(buffer);
        EXPECT_TRUE(zgl::glIsBuffer(owned));
    }
    EXPECT_FALSE(zgl::glIsBuffer(owned));
    EXPECT_EQ(BufferObject::NumAlive(), alive);
}

TEST_F(BufferObjects, DirectUploadLeavesTheBindingAlone)
{
    BufferObject buffer(nullptr);
    buffer.setTarget(GL_ARRAY_BUFFER);
    EXPECT_TRUE(buffer.isBindNeededForUpload()) << "nothing uploaded yet";
    {
        // The driver has no object behind a fresh name yet: refused, not lost.
        MessageCapture capture;
        EXPECT_FALSE(buffer.upload(QVector<float>{1, 2}, GL_STATIC_DRAW));
        EXPECT_EQ(capture.count(QtCriticalMsg, "Buffer Object is not bound on upload"), 1);
        EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
    }
    {
        AutoBinder binder(&buffer);
        ASSERT_TRUE(buffer.upload(QVector<float>{1, 2}, GL_STATIC_DRAW));
    }
    if (!getGLProcAddress("glNamedBufferData", true))
        GTEST_SKIP() << "no direct state access for buffers";
    EXPECT_FALSE(buffer.isBindNeededForUpload());
    BufferObject other(nullptr);
    other.setTarget(GL_ARRAY_BUFFER);
    // Another buffer stays bound during the upload. The data must reach buffer by name while the
    // driver still reports other as bound.
    AutoBinder binder(&other);
    ASSERT_TRUE(buffer.upload(QVector<float>{4, 5, 6}, GL_STATIC_DRAW));
    EXPECT_EQ(boundArrayBuffer(), GLint(other.getBO()));
    EXPECT_EQ(readBack(buffer, 3), (QVector<float>{4, 5, 6}));
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST(ScopeGuards, BinderUnbindsOnlyWhatItBound)
{
    Probe refusing(false);
    {
        AutoBinder binder(&refusing);
        EXPECT_FALSE(binder.isBound());
    }
    EXPECT_EQ(refusing.binds, 1);
    EXPECT_EQ(refusing.unbinds, 0);

    Probe accepting(true);
    {
        AutoBinder binder(&accepting);
        AutoBinder copy(static_cast<Bindable *>(nullptr));
        // The copy started from null, so only one bind happens. Assignment hands it the object and
        // the bound state, and both destructors then unbind: one bind, two unbinds.
        copy = binder;
    }
    EXPECT_EQ(accepting.binds, 1);
    EXPECT_EQ(accepting.unbinds, 2) << "a copy-assigned guard unbinds the same object";

    // Capturing starts here on purpose: the null guard in the block above logs the same message
    // and would make the count 2.
    MessageCapture capture;
    {
        AutoBinder none(static_cast<Bindable *>(nullptr));
        EXPECT_FALSE(none.isBound());
    }
    EXPECT_EQ(capture.count(QtDebugMsg, "AutoBinder tried to bind NULL object"), 1);
}

TEST_F(BufferObjects, CapabilityGuardsRestoreTheEarlierState)
{
    // One row per starting state and guard kind; enabler is also the state expected inside the
    // scope.
    struct Row
    {
        const char *name;
        bool before;
        bool enabler;
    };
    const Row rows[] = {
        {"disabler while off", false, false},
        {"disabler while on", true, false},
        {"enabler while off", false, true},
        {"enabler while on", true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.before ? zgl::glEnable(GL_DEPTH_TEST) : zgl::glDisable(GL_DEPTH_TEST);
        {
            // The guard kind is chosen at run time, so the guards sit in pointers that outlive the
            // if but end with this block, where the earlier state must come back.
            std::unique_ptr<AutoEnabler> on;
            std::unique_ptr<AutoDisabler> off;
            if (row.enabler)
                on = std::make_unique<AutoEnabler>(GL_DEPTH_TEST);
            else
                off = std::make_unique<AutoDisabler>(GL_DEPTH_TEST);
            // In the two rows that start with the test off, the glEnable() that follows leaves it
            // on, so only a guard that actively disables can restore the state.
            EXPECT_EQ(bool(zgl::glIsEnabled(GL_DEPTH_TEST)), row.enabler);
            // Whatever happens inside the scope is undone.
            zgl::glEnable(GL_DEPTH_TEST);
        }
        EXPECT_EQ(bool(zgl::glIsEnabled(GL_DEPTH_TEST)), row.before);
    }
}
