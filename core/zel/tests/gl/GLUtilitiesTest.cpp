// Entry points, extension answers, the internal-format table and error draining
// on a real driver.
#include "GLTestSupport.h"

#include "../MessageCapture.h"
#include "gl/GLContextTracker.h"

#include <QString>

#include <cstdlib>

using Oberline::Zel::GLContextTracker;

namespace {

// Sets an environment variable for the length of a scope. The destructor removes it outright, so
// an earlier value does not come back, and the name is held as a bare pointer, so it has to
// outlive the object, as a literal does.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const char *value)
        : _name(name)
    {
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() { ::unsetenv(_name); }

private:
    const char *_name;
};

// Some extension this driver lists, without its "GL_" prefix.
QString anyListedExtensionWithoutPrefix()
{
    // A core profile gives extensions one at a time by index, not as one long string. Which ones
    // exist depends on the driver, so the first with the prefix will do; an empty result means
    // none was found, and callers assert on that.
    GLint count = 0;
    zgl::glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const QString name
            = QString::fromLatin1(reinterpret_cast<const char *>(zgl::glGetStringi(GL_EXTENSIONS, GLuint(i))));
        if (name.startsWith(QStringLiteral("GL_")))
            return name.mid(3);
    }
    return QString();
}

} // namespace

using GLUtilities = GLFixture;

TEST_F(GLUtilities, ExtensionAnswersAreTheSameWithAndWithoutPrefix)
{
    const QString bare = anyListedExtensionWithoutPrefix();
    ASSERT_FALSE(bare.isEmpty());
    // The array is named so that the pointer from constData() stays valid across the calls; a
    // temporary lives only until the end of its statement.
    const QByteArray withPrefix = ("GL_" + bare).toLatin1();
    EXPECT_TRUE(hasGLExtension(withPrefix.constData()));
    EXPECT_TRUE(hasGLExtension(bare.toLatin1().constData()));
    EXPECT_FALSE(hasGLExtension("GL_ZEL_no_such_extension"));
    EXPECT_FALSE(hasGLExtension("ZEL_no_such_extension"));
}

TEST_F(GLUtilities, SwitchedOffExtensionsStayOffForThatContextOnly)
{
    const QString bare = anyListedExtensionWithoutPrefix();
    ASSERT_FALSE(bare.isEmpty());
    const QByteArray name = ("GL_" + bare).toLatin1();
    {
        // A new context, made current on construction, is used because the answer is settled at a
        // context's first query, and that query has to happen while the variable is set.
        HueloomTest::TestGLContext second;
        ASSERT_TRUE(second.isValid());
        {
            ScopedEnv off("ZEL_NO_GL_EXTENSIONS", "1");
            EXPECT_FALSE(hasGLExtension(name.constData()));
        }
        // The variable is gone, but this context was first asked while it was set.
        EXPECT_FALSE(hasGLExtension(name.constData()));
        EXPECT_FALSE(hasGLExtension(bare.toLatin1().constData()));
    }
    // The second context is gone: a fresh one reads its own list again, even if
    // the driver hands it the same address.
    HueloomTest::TestGLContext third;
    ASSERT_TRUE(third.isValid());
    EXPECT_TRUE(hasGLExtension(name.constData()));
}

TEST_F(GLUtilities, VersionQueriesCompareMajorThenMinor)
{
    GLint major = 0, minor = 0;
    zgl::glGetIntegerv(GL_MAJOR_VERSION, &major);
    zgl::glGetIntegerv(GL_MINOR_VERSION, &minor);
    EXPECT_TRUE(openGlVersionSupported(3, 2));
    EXPECT_TRUE(openGlVersionSupported(major, minor));
    // On a 4.6 context, 4.7 and 5.0 are refused, while 3.99 passes because the lower major version
    // decides before the minor one counts.
    EXPECT_FALSE(openGlVersionSupported(major, minor + 1));
    EXPECT_FALSE(openGlVersionSupported(major + 1, 0));
    EXPECT_TRUE(openGlVersionSupported(major - 1, 99));
}

TEST_F(GLUtilities, SecondInitialisationAnswersAtOnce)
{
    // The fixture has already loaded the entry points, so this is the repeat call; it must succeed
    // and leave the pointers in place.
    EXPECT_TRUE(initializeGLFunctions());
    EXPECT_NE(zgl::glBindBuffer, nullptr);
    EXPECT_NE(zgl::glGetStringi, nullptr);
}

TEST_F(GLUtilities, ProcAddressReportsMissingEntryPointsUnlessQuiet)
{
    MessageCapture capture;
    EXPECT_NE(getGLProcAddress("glBindBuffer", false), nullptr);
    EXPECT_EQ(capture.messages().size(), 0);
    // GLX hands out stubs for unknown names, so only the message path is certain
    // where the platform answers null.
    void *missing = getGLProcAddress("glZelNoSuchFunction", true);
    // With true as second argument a null answer stays silent, so the count is still 0 on any
    // platform.
    EXPECT_EQ(capture.messages().size(), 0);
    // The same lookup with false logs one debug message, checked only if the answer is null.
    if (!getGLProcAddress("glZelNoSuchFunction", false)) {
        EXPECT_EQ(capture.count(QtDebugMsg, "Failed to obtain 'glZelNoSuchFunction'"), 1);
    }
    Q_UNUSED(missing);
}

// No fixture is needed, since the lookups take plain constants and run without a context. A gap
// makes the function return 0 and log one critical message, so GL_R16, which lacks only its byte
// count, causes one message and GL_BGRA three.
TEST(GLFormats, TableAnswersEveryEntryAndReportsGaps)
{
    struct Row
    {
        const char *name;
        unsigned value;
        unsigned format;
        unsigned type;
        // Size of a whole pixel, such as 3 * 2 = 6 for GL_RGB16F; for the first two rows, which
        // name types, it is the size of one value.
        int bytes;
    };
    // 0: the table has no entry for that function.
    const Row rows[] = {
        {"GL_UNSIGNED_SHORT", GL_UNSIGNED_SHORT, 0, 0, 2},
        {"GL_UNSIGNED_INT", GL_UNSIGNED_INT, 0, 0, 4},
        {"GL_RED", GL_RED, GL_RED, GL_UNSIGNED_BYTE, 1},
        {"GL_RGB", GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 3},
        {"GL_RGBA", GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 4},
        {"GL_RG", GL_RG, GL_RG, GL_UNSIGNED_BYTE, 2},
        {"GL_R8", GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1},
        {"GL_R16", GL_R16, GL_RED, GL_UNSIGNED_SHORT, 0},
        {"GL_R16F", GL_R16F, GL_RED, GL_HALF_FLOAT, 2},
        {"GL_R32F", GL_R32F, GL_RED, GL_FLOAT, 4},
        {"GL_RG8", GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2},
        {"GL_RG16", GL_RG16, GL_RG, GL_UNSIGNED_SHORT, 0},
        {"GL_RG16F", GL_RG16F, GL_RG, GL_HALF_FLOAT, 4},
        {"GL_RG32F", GL_RG32F, GL_RG, GL_FLOAT, 8},
        {"GL_RGB8", GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 3},
        {"GL_RGB16", GL_RGB16, GL_RGB, GL_UNSIGNED_SHORT, 0},
        {"GL_RGB16F", GL_RGB16F, GL_RGB, GL_HALF_FLOAT, 6},
        {"GL_RGB32F", GL_RGB32F, GL_RGB, GL_FLOAT, 12},
        {"GL_SRGB8", GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, 3},
        {"GL_RGBA8", GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4},
        {"GL_RGBA16", GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 0},
        {"GL_RGBA16F", GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8},
        {"GL_RGBA32F", GL_RGBA32F, GL_RGBA, GL_FLOAT, 16},
        {"GL_SRGB8_ALPHA8", GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4},
        {"GL_R16I", GL_R16I, GL_RED_INTEGER, GL_SHORT, 0},
        {"GL_R16UI", GL_R16UI, GL_RED_INTEGER, 0, 0},
        {"GL_R32I", GL_R32I, GL_RED_INTEGER, GL_INT, 4},
        {"GL_R32UI", GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 4},
        {"GL_RG16I", GL_RG16I, GL_RG_INTEGER, 0, 0},
        {"GL_RG16UI", GL_RG16UI, GL_RG_INTEGER, 0, 0},
        {"GL_RG32I", GL_RG32I, GL_RG_INTEGER, GL_INT, 8},
        {"GL_RG32UI", GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT, 8},
        {"GL_RGB16I", GL_RGB16I, GL_RGB_INTEGER, 0, 0},
        {"GL_RGB16UI", GL_RGB16UI, GL_RGB_INTEGER, 0, 0},
        {"GL_RGB32I", GL_RGB32I, GL_RGB_INTEGER, GL_INT, 12},
        {"GL_RGB32UI", GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT, 12},
        {"GL_RGBA16I", GL_RGBA16I, GL_RGBA_INTEGER, 0, 0},
        {"GL_RGBA16UI", GL_RGBA16UI, GL_RGBA_INTEGER, 0, 0},
        {"GL_RGBA32I", GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, 16},
        {"GL_RGBA32UI", GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, 16},
        {"GL_DEPTH_COMPONENT16", GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 0},
        {"GL_DEPTH_COMPONENT24", GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, 0, 0},
        {"GL_DEPTH_COMPONENT32", GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, 0, 0},
        {"GL_DEPTH_COMPONENT32F", GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 0},
        {"GL_DEPTH_STENCIL", GL_DEPTH_STENCIL, GL_DEPTH_STENCIL, 0, 0},
        {"GL_DEPTH24_STENCIL8", GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, 0, 0},
        {"GL_DEPTH32F_STENCIL8", GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, 0, 0},
        {"GL_BGRA (not in the table)", GL_BGRA, 0, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A capture per row keeps the counts of one row out of the next.
        MessageCapture capture;
        EXPECT_EQ(formatFromInternalFormat(row.value), row.format);
        EXPECT_EQ(typeFromInternalFormat(row.value), row.type);
        EXPECT_EQ(bytesFromInternalFormat(row.value), row.bytes);
        // At least four upper-case hex digits, so GL_RED shows up as 0x1903.
        const QString hex = QString::asprintf("0x%04X", row.value);
        EXPECT_EQ(capture.count(QtCriticalMsg, "formatFromInternalFormat() does not implement yet : " + hex),
                  row.format == 0 ? 1 : 0);
        EXPECT_EQ(capture.count(QtCriticalMsg, "typeFromInternalFormat() does not implement yet : " + hex),
                  row.type == 0 ? 1 : 0);
        EXPECT_EQ(capture.count(QtCriticalMsg, "bytesFromInternalFormat() does not implement yet : " + hex),
                  row.bytes == 0 ? 1 : 0);
    }
}

TEST_F(GLUtilities, PendingErrorsAreReportedByNameAndCleared)
{
    MessageCapture capture;
    EXPECT_FALSE(Oberline::Zel::hasGLError("some/dir/Caller.cpp", 12));
    EXPECT_EQ(capture.messages().size(), 0);

    zgl::glEnable(0xFFFF); // not a capability
    EXPECT_TRUE(Oberline::Zel::hasGLError("some/dir/Caller.cpp", 12));
    // The path given by the caller is cut down to its file name in the message.
    EXPECT_EQ(capture.count(QtWarningMsg, "[Caller.cpp:12] glError: 0x500 'invalid enum' caught"), 1)
        << capture.dump().toStdString();
    // The call before took the error out of the queue, so nothing is left to report.
    EXPECT_FALSE(Oberline::Zel::hasGLError("Caller.cpp", 13));

    // A core profile accepts only names from glGenBuffers here; any other raises
    // GL_INVALID_OPERATION, 0x502.
    zgl::glBindBuffer(GL_ARRAY_BUFFER, 0xFFFFFF); // not a buffer name
    Oberline::Zel::checkGLError("Caller.cpp", 14);
    EXPECT_EQ(capture.count(QtWarningMsg, "glError: 0x502 'invalid operation' caught"), 1)
        << capture.dump().toStdString();
    // checkGLError has to empty the queue as well, so the driver itself is asked.
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLUtilities, FramebufferLogNamesTheBoundAttachment)
{
    // The target binds its framebuffer and stays alive until the end, so the log call finds it as
    // the current one.
    ColorTarget target(2, 2);
    GLint fbo = 0;
    zgl::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    MessageCapture capture;
    logGLFramebuffer();
    ASSERT_EQ(capture.messages().size(), 1);
    const QString line = capture.messages().first().text;
    EXPECT_TRUE(line.startsWith(QStringLiteral("logGLFramebuffer() [0x"))) << line.toStdString();
    // %3d pads the name to three places, so framebuffer 1 is looked for with two extra spaces
    // before the digit.
    EXPECT_TRUE(line.contains(QString::asprintf(" [fb] %3d", fbo))) << line.toStdString();
    // Attachment 0 is a renderbuffer, so that object type is expected rather than a texture.
    EXPECT_TRUE(line.contains(QString::asprintf(" [0] 0x%04X", GL_RENDERBUFFER))) << line.toStdString();
}

TEST_F(GLUtilities, TrackerComparesTheCurrentContext)
{
    GLContextTracker tracker(nullptr);
    EXPECT_EQ(tracker.trackedContext(), nullptr);
    tracker.trackCurrentContext();
    EXPECT_EQ(tracker.trackedContext(), static_cast<void *>(gl.context()));
    EXPECT_TRUE(tracker.check());
    {
        // Constructing another context makes it current, so the tracked one no longer matches; the
        // tracker does not follow the change by itself.
        HueloomTest::TestGLContext other;
        ASSERT_TRUE(other.isValid());
        EXPECT_FALSE(tracker.check());
        EXPECT_EQ(GLContextTracker::getCurrentContext(), static_cast<void *>(other.context()));
    }
}
