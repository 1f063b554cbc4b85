/*
 * Sets up the process for the GL tests and supplies their fixture, a test image and an image
 * comparison. A global environment, registered during static initialisation, prepares logging,
 * settings and the context provider once before the first test. The fixture then enters and leaves
 * the default context around each test.
 */
#include "GLTestSupport.h"

#include "base/Logging.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace GLTest {

namespace {

class GLEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Hueloom::configure_oberline_logger(Hueloom::kDefaultLoggerConfig);
        folder = std::make_unique<QTemporaryDir>();
        QCoreApplication::setOrganizationName(QStringLiteral("HueloomTest"));
        QCoreApplication::setApplicationName(QStringLiteral("OpenGLTest"));
        // Settings go to an INI file in the temporary folder, away from the user's own. setPath()
        // does not affect QSettings objects that already exist, so this has to run before one is
        // made.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->path());
        unsetenv("HUELOOM_TEXTURE_GPU_CACHE_SIZE_MB");
        unsetenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB");
        OpenGL::ContextProvider::CreateSingleton();
    }

    // The provider stays: texture data still referenced by the process-wide
    // handles is released with the process.

    std::unique_ptr<QTemporaryDir> folder;
};

GLEnvironment *environment()
{
    // The test framework takes ownership and deletes the object; the static local keeps the
    // registration to one.
    static GLEnvironment *instance
        = static_cast<GLEnvironment *>(::testing::AddGlobalTestEnvironment(new GLEnvironment));
    return instance;
}

// Registered before main runs the tests.
const GLEnvironment *const kRegistered = environment();

} // namespace

void GLFixture::SetUp()
{
    scope = std::make_unique<OpenGL::ScopedGLContext>();
    QOpenGLContext *context = QOpenGLContext::currentContext();
    // A fatal failure here keeps the test body from running without a context.
    ASSERT_NE(context, nullptr) << "no GL context";
    const QSurfaceFormat format = context->format();
    ASSERT_TRUE(format.majorVersion() > 3 || (format.majorVersion() == 3 && format.minorVersion() >= 2))
        << "no OpenGL 3.2 core context";
    ASSERT_NE(gl(), nullptr);
}

void GLFixture::TearDown()
{
    scope.reset();
}

QImage patternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // The channels step differently in x and y: pixel (1, 0) is red 37, green 5, blue 24 with
    // alpha 254. Alpha stays within 192 to 255.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgba((x * 37 + y * 11) & 0xff, (x * 5 + y * 53) & 0xff, (x * 17 + y * 3 + 7) & 0xff,
                                 255 - ((x + y) & 0x3f)));
    }
    return image;
}

int differingPixels(const QImage &expected, const QImage &actual, int tolerance)
{
    // A size mismatch counts as one more than all expected pixels, 17 for a 4 x 4 image, so it
    // cannot pass for a match even when the expected image is empty.
    if (expected.size() != actual.size())
        return expected.width() * expected.height() + 1;
    int count = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = expected.pixel(x, y);
            const QRgb b = actual.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > tolerance || qAbs(qGreen(a) - qGreen(b)) > tolerance
                || qAbs(qBlue(a) - qBlue(b)) > tolerance || qAbs(qAlpha(a) - qAlpha(b)) > tolerance)
                ++count;
        }
    }
    return count;
}

QString settingsFolder()
{
    return environment()->folder ? environment()->folder->path() : QString();
}

} // namespace GLTest
