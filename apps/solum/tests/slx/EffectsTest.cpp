/*
 * Checks effects from their XML definition through to the pixels they draw. The helpers at the top
 * read documents into the one effect registry that all tests here share and hand back the
 * definitions behind the effects it creates. Because nothing is taken out of that registry again,
 * tests measure its growth from a size noted beforehand, or take the newest entry, instead of
 * expecting absolute totals. The later tests share a fixture that holds an OpenGL context, draws
 * an effect pass by pass and returns the result as an image. Most of those images are compared
 * with the same formula worked out on the CPU, within a tolerance given in colour levels from 0 to
 * 255.
 */
#include "io/slx/XMLEffectReader.h"
#include "model/slx/BasicEffect.h"
#include "model/slx/CompiledEffectCache.h"
#include "model/slx/EffectRegistry.h"
#include "model/slx/Filter.h"
#include "model/slx/Project.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/ShaderProgram.h"

#include "HugePng.h"
#include "LogRecorder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace Hueloom;
using namespace Hueloom::Solum;
using Oberline::PropertyUI::Property;

namespace {

// The built-in effects, read once for the whole program as at start-up.
void readBuiltInEffects()
{
    // The static local runs its initialiser on the first call only, so every test may call this
    // without regard to which ran before. Reading the folder a second time would register each
    // effect again.
    static const bool read = [] {
        XMLEffectReader::readFolder(QStringLiteral(":/Effects"));
        return true;
    }();
    Q_UNUSED(read);
}

// Reads an effects document from text; answers the reader's error text and
// the definitions it registered.
QString readText(const QByteArray &document, QVector<BasicEffectDefinition *> *definitions = nullptr)
{
    // The size is noted before reading because the registry may already hold many effects.
    // Whatever sits from this index on was added by this document: with 12 effects before and 13
    // after, only index 12 is collected.
    const int before = EffectRegistry::Instance()->effects().size();
    // QBuffer works on a byte array it does not own and needs a mutable one, so the constant
    // argument is copied into a local that outlives the reader.
    QByteArray text = document;
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    XMLEffectReader reader;
    reader.setDevice(&buffer);
    reader.readEffects();
    if (definitions) {
        const QVector<EffectFactory *> &all = EffectRegistry::Instance()->effects();
        for (int i = before; i < all.size(); ++i) {
            // A definition is reached only through an effect made by its factory. That effect dies
            // at the end of each turn while the pointer is kept, so callers rely on the definition
            // not belonging to the effect. The cast assumes that factories registered by the
            // reader make BasicEffect objects.
            const EffectSP effect(all.at(i)->create());
            definitions->append(static_cast<BasicEffect *>(effect.data())->definition());
        }
    }
    return reader.errorString();
}

// Searches in definition order and answers the first exact match, or null when there is none;
// callers that expect a parameter check for null or dereference at once.
const Property *parameterNamed(const BasicEffectDefinition *definition, const char *name)
{
    for (const Property *parameter : definition->parameters()) {
        if (parameter->internalName() == QLatin1String(name))
            return parameter;
    }
    return nullptr;
}

// Accepts whatever the registry looks up, an identifier or a name, and answers null for an unknown
// key. When several definitions share the key, this is the one registered first.
BasicEffectDefinition *definitionOf(const char *key)
{
    readBuiltInEffects();
    const EffectSP effect = EffectRegistry::Instance()->createEffect(QString::fromLatin1(key));
    return effect ? static_cast<BasicEffect *>(effect.data())->definition() : nullptr;
}

} // namespace

TEST(EffectRegistryTest, BuiltInEffectsByIdentifierAndName)
{
    readBuiltInEffects();
    EffectRegistry *registry = EffectRegistry::Instance();
    // Each row holds the identifier, the display name and the number of passes. Bloom is the one
    // with more than a single pass.
    const std::vector<std::tuple<const char *, const char *, int>> builtIns = {{"noise", "Noise", 1},
                                                                               {"backdrop", "Backdrop", 1},
                                                                               {"bloom", "Bloom", 8},
                                                                               {"color-correct", "Color Correct", 1},
                                                                               {"defocus", "Defocus", 1},
                                                                               {"denoise", "Denoise", 1},
                                                                               {"image", "Image", 1},
                                                                               {"lens", "Lens", 1},
                                                                               {"tonemapping", "Tonemapping", 1},
                                                                               {"vignette", "Vignette", 1}};
    for (const auto &[id, name, passes] : builtIns) {
        SCOPED_TRACE(id);
        EffectFactory *factory = registry->findEffect(QString::fromLatin1(id));
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(factory->name(), QString::fromLatin1(name));
        // Identifier and name must lead to the very same factory object, not merely to an equal
        // one.
        EXPECT_EQ(registry->findEffect(QString::fromLatin1(name)), factory);
        const EffectSP effect = registry->createEffect(QString::fromLatin1(name));
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->stringIdentifier(), QString::fromLatin1(id));
        EXPECT_EQ(effect->name(), QString::fromLatin1(name));
        EXPECT_EQ(effect->numPasses(), passes);
        EXPECT_TRUE(effect->isEnabled());
        EXPECT_TRUE(effect->isExpanded());
    }
    // Lookup respects case: "bloom" matches as an identifier and "Bloom" as a name, but "BLOOM"
    // matches neither.
    EXPECT_EQ(registry->findEffect(QStringLiteral("BLOOM")), nullptr);
    EXPECT_FALSE(registry->createEffect(QStringLiteral("no such effect")));

    // Reading the folder again adds every effect once more; the first still wins.
    EffectFactory *first = registry->findEffect(QStringLiteral("bloom"));
    // The ten expected below are the ten rows of the table above, so a new built-in effect needs a
    // row there and a higher count in both checks.
    const int before = registry->effects().size();
    EXPECT_EQ(XMLEffectReader::readFolder(QStringLiteral(":/Effects")), 10);
    EXPECT_EQ(registry->effects().size(), before + 10);
    EXPECT_EQ(registry->findEffect(QStringLiteral("bloom")), first);
}

TEST(EffectRegistryTest, FactoriesSetTheDefaultsTheFilesGive)
{
    readBuiltInEffects();
    const EffectSP lens = EffectRegistry::Instance()->createEffect(QStringLiteral("lens"));
    // A default from the file becomes a dynamic property on the new effect. A parameter without
    // one leaves no property behind, which is how the checks below tell the two cases apart.
    const QList<QByteArray> names = lens->dynamicPropertyNames();
    EXPECT_TRUE(names.contains("uLensDistortion"));
    EXPECT_TRUE(names.contains("uLensBlur"));
    EXPECT_TRUE(names.contains("uLensDispersion"));
    EXPECT_FALSE(names.contains("isEnabled")) << "the enabled parameter has no default";
    EXPECT_EQ(lens->Object::property(QStringLiteral("uLensDispersion")).toString(), QStringLiteral("0.002"));

    // The image file spells its default "defautlValue": it is not read.
    const EffectSP image = EffectRegistry::Instance()->createEffect(QStringLiteral("image"));
    EXPECT_FALSE(image->dynamicPropertyNames().contains("uInvert"));
    // The parameter itself must still exist with a null default, which shows that only the
    // attribute was passed over and not the whole element.
    const Property *invert = parameterNamed(definitionOf("image"), "uInvert");
    ASSERT_NE(invert, nullptr);
    EXPECT_TRUE(invert->defaultValue().isNull());

    const BasicEffectDefinition *vignette = definitionOf("vignette");
    EXPECT_EQ(parameterNamed(vignette, "uCentre")->defaultValue().value<QVector2D>(), QVector2D(0.5f, 0.5f));
    const Property *colour = parameterNamed(vignette, "uColour");
    EXPECT_EQ(colour->defaultValue().value<QColor>(), QColor::fromRgbF(0, 0, 0, 1));
    EXPECT_EQ(colour->hint(QString::fromLatin1(Oberline::PropertyUI::kPropertyHintShowSliders)).toBool(), true);

    const Property *blend = parameterNamed(definitionOf("backdrop"), "uBlend");
    // The two lists run in parallel: the value at index 2 is "2" and is displayed as "Add". They
    // must keep the same length and order.
    EXPECT_EQ(blend->hint(QString::fromLatin1(Oberline::PropertyUI::kPropertyHintValues)).toList(),
              (QVariantList{"0", "1", "2", "3"}));
    EXPECT_EQ(blend->hint(QString::fromLatin1(Oberline::PropertyUI::kPropertyHintDisplayValues)).toList(),
              (QVariantList{"Normal", "Multiply", "Add", "Overlay"}));

    const BasicEffectDefinition *bloom = definitionOf("bloom");
    // Fatal on failure, because the next check takes the first element of this list.
    ASSERT_EQ(bloom->passes().size(), 8);
    // The pass keeps the references in file order, not the text they stand for; the text is
    // fetched by name through shaderSource.
    EXPECT_EQ(bloom->passes().at(0)->fragmentShaders, (QStringList{"@luma", "@threshold"}));
    EXPECT_FALSE(bloom->shaderSource(QStringLiteral("horizontal")).startsWith(QLatin1Char('\n')))
        << "snippets are trimmed";
    EXPECT_TRUE(bloom->shaderSource(QStringLiteral("vertical")).startsWith(QLatin1String("uniform")));
}

TEST(EffectReaderTest, DocumentsAndTheirErrors)
{
    const QString unknownRoot = QStringLiteral("The file is not a Hueloom filter file - unknown tag: effect");
    EXPECT_EQ(readText("<effect name='A' id='a'/>"), unknownRoot);

    QVector<BasicEffectDefinition *> read;
    EXPECT_EQ(readText("<effects><effect name='A' id='a'/></effects>", &read), QString());
    ASSERT_EQ(read.size(), 1);
    // Every definition carries the enabled flag, even when the document declares no parameter at
    // all, so the smallest count is 1 and not 0.
    EXPECT_EQ(read.at(0)->parameters().size(), 1) << "only the enabled flag";
    EXPECT_EQ(read.at(0)->numPasses(), 0);

    {
        HueloomTest::LogRecorder log("Solum.Effect.Reader");
        read.clear();
        EXPECT_EQ(readText("<effects><effect id='b'><gadget><widget/></gadget>"
                           "<parameter id='uX' type='float' defaultValue='2'/></effect></effects>",
                           &read),
                  QString());
        EXPECT_EQ(log.countContaining("Unknown element: gadget"), 1);
        // The child of an unknown element is reported as well, so the reader walks into the
        // element before it goes on with the parameter after it.
        EXPECT_EQ(log.countContaining("Unknown element: widget"), 1);
        ASSERT_EQ(read.size(), 1);
        EXPECT_NE(parameterNamed(read.at(0), "uX"), nullptr) << "reading goes on after an unknown element";
    }

    // Broken documents keep what was read before the break.
    read.clear();
    // The closing tags of effect and effects are missing. The error is reported, yet the
    // definition is registered with the parameter read so far, unlike the refused definitions in
    // the next test, which leave nothing in the registry.
    EXPECT_EQ(readText("<effects><effect id='c'><parameter id='uY' type='int' defaultValue='1'/>", &read),
              QStringLiteral("Premature end of document."));
    ASSERT_EQ(read.size(), 1);
    EXPECT_NE(parameterNamed(read.at(0), "uY"), nullptr);

    // Deep nesting is refused with an error, never by running out of stack.
    QByteArray deep = "<effects><effect id='d'>";
    // Every one of the 10000 elements is closed again below, so the document is well-formed and
    // depth is the only thing left to object to.
    for (int i = 0; i < 10000; ++i)
        deep += "<x>";
    for (int i = 0; i < 10000; ++i)
        deep += "</x>";
    deep += "</effect></effects>";
    HueloomTest::LogRecorder quiet("Solum.Effect.Reader");
    EXPECT_EQ(readText(deep), QStringLiteral("Elements are nested too deeply."));
}

// Definitions whose next save could not be read back are refused whole.
TEST(EffectReaderTest, DefinitionsASaveCouldNotStoreAreRefused)
{
    // Differing types do not make a repeated identifier acceptable: 'u' as float and 'u' as int
    // still clash. 'isEnabled' clashes although it is written once, because the definition already
    // has that flag. The row without an effect identifier expects the message to fall back on the
    // name. The first row is used again below for the file case, so it has to stay first.
    const struct Row
    {
        const char *name;
        const char *document;
        const char *error;
    } rows[] = {
        {"two parameters with one id",
         "<effects><effect name='Two' id='two'><parameter id='u' type='float'/><parameter id='u' type='int'/>"
         "</effect></effects>",
         "The effect 'two' in the effect document has two parameters with the identifier 'u'."},
        {"the enabled flag's id",
         "<effects><effect name='Flag' id='flag'><parameter id='isEnabled' type='bool'/></effect></effects>",
         "The effect 'flag' in the effect document has two parameters with the identifier 'isEnabled'."},
        {"an id with a space",
         "<effects><effect name='Space' id='space'><parameter id='u v' type='float'/></effect></effects>",
         "The effect 'space' in the effect document has a parameter whose identifier 'u v' cannot be saved."},
        {"an id the element uses itself",
         "<effects><effect name='Typed' id='typed'><parameter id='type' type='float'/></effect></effects>",
         "The effect 'typed' in the effect document has a parameter whose identifier 'type' cannot be saved."},
        {"a prefixed id", "<effects><effect name='Pre' id='pre'><parameter id='a:b' type='float'/></effect></effects>",
         "The effect 'pre' in the effect document has a parameter whose identifier 'a:b' cannot be saved."},
        {"no effect id", "<effects><effect name='Nameless'><parameter id='u' type='float'/></effect></effects>",
         "The effect 'Nameless' in the effect document has no identifier."},
    };
    HueloomTest::LogRecorder quiet("Solum.Effect.Reader");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QVector<BasicEffectDefinition *> read;
        EXPECT_EQ(readText(row.document, &read), QString::fromUtf8(row.error));
        // An empty list means the registry did not grow, so the refused definition left no partial
        // entry behind.
        EXPECT_TRUE(read.isEmpty());
    }

    // Read from a file, the message names it.
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("Twice.sfx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rows[0].document);
    // Closing flushes the written bytes to disk before the same object is opened again for
    // reading.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    XMLEffectReader reader;
    reader.setDevice(&file);
    reader.readEffects();
    // The device is now a file, so its name takes the place of the words "the effect document" in
    // the otherwise identical message.
    EXPECT_EQ(
        reader.errorString(),
        QStringLiteral("The effect 'two' in %1 has two parameters with the identifier 'u'.").arg(file.fileName()));
}

// A shipped effect saved in UTF-16 with Windows line ends reads as the
// original does: the decoder, not the file, takes care of the line ends.
TEST(EffectReaderTest, UTF16WithWindowsLineEndsReadsAsTheOriginal)
{
    // Fetched before the copy is read. Both share the identifier and a lookup answers the earlier
    // one, so the copy is later taken from the end of the registry.
    const BasicEffectDefinition *original = definitionOf("vignette");
    ASSERT_TRUE(original);
    QFile shipped(QStringLiteral(":/Effects/Vignette.sfx"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // Line ends are first brought to a plain line feed. Without this step a text that already had
    // Windows line ends would get a doubled carriage return from the next replacement.
    const QString text = QString::fromUtf8(shipped.readAll()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QString crlf = QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // The byte order mark FF FE announces UTF-16 in little-endian order, the order in which
    // utf16() hands out its units on a little-endian machine.
    QByteArray bytes("\xFF\xFE");
    // The size counts UTF-16 units while append wants bytes, hence the factor: 500 units are 1000
    // bytes.
    bytes.append(reinterpret_cast<const char *>(crlf.utf16()), crlf.size() * 2);
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile copy(folder.filePath(QStringLiteral("Vignette.sfx")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(bytes);
    copy.close();

    EffectRegistry *registry = EffectRegistry::Instance();
    const int before = registry->effects().size();
    EXPECT_EQ(XMLEffectReader::readFolder(folder.path()), 1);
    ASSERT_EQ(registry->effects().size(), before + 1);
    const EffectSP effect(registry->effects().last()->create());
    const BasicEffectDefinition *read = static_cast<BasicEffect *>(effect.data())->definition();
    EXPECT_EQ(read->stringIdentifier(), QStringLiteral("vignette"));
    EXPECT_EQ(read->parameters().size(), original->parameters().size());
    EXPECT_EQ(read->numPasses(), original->numPasses());
    // The hash covers the shader text, so a carriage return left in any snippet would make the two
    // differ.
    EXPECT_TRUE(read->codeHash() == original->codeHash()) << "the same shader text";
}

TEST(EffectTest, FlagsValuesClonesAndHashes)
{
    readBuiltInEffects();
    const EffectSP effect = EffectRegistry::Instance()->createEffect(QStringLiteral("vignette"));
    QSignalSpy enabled(effect.data(), &Effect::enabledChanged);
    QSignalSpy notified(effect.data(), qOverload<const QString &>(&Object::objectChanged));
    // A new effect is already enabled, so setting the same value again must send no signal.
    effect->setEnabled(true);
    EXPECT_EQ(enabled.count(), 0);
    effect->setEnabled(false);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_EQ(notified.last().at(0).toString(), QStringLiteral("enabled"));

    QSignalSpy dynamic(effect.data(), &Effect::dynamicPropertyChanged);
    effect->Object::setProperty(QStringLiteral("uRadius"), 0.3);
    ASSERT_EQ(dynamic.count(), 1);
    // The second argument of the signal carries the property's name; the listener fetches the
    // value itself.
    EXPECT_EQ(dynamic.at(0).at(1).toByteArray(), QByteArray("uRadius"));

    const EffectSP clone(effect->clone(nullptr));
    // The clone points to the same definition, while its enabled flag and its parameter values are
    // copies that can change on their own.
    EXPECT_EQ(static_cast<BasicEffect *>(clone.data())->definition(),
              static_cast<BasicEffect *>(effect.data())->definition());
    EXPECT_FALSE(clone->isEnabled());
    EXPECT_EQ(clone->Object::property(QStringLiteral("uRadius")).toDouble(), 0.3);
    // Two keys are compared here. The hash follows the values, so 0.3 against 0.31 must change it;
    // the code key follows only the shader text and must stay equal, so that both effects can
    // share one compiled program.
    const Oberline::Base::Hash before = clone->hash();
    clone->Object::setProperty(QStringLiteral("uRadius"), 0.31);
    EXPECT_NE(clone->hash(), before) << "one float parameter apart";
    EXPECT_EQ(effect->Object::property(QStringLiteral("uRadius")).toDouble(), 0.3);
    EXPECT_EQ(clone->codeKey(), effect->codeKey()) << "values are uniforms, not code";
}

TEST(FilterTest, LensDistortionOfPoints)
{
    readBuiltInEffects();
    Filter filter;
    // With no effects the sum is zero and a point comes back unchanged.
    EXPECT_EQ(filter.calculateLensFilterDistortion(), 0.0f);
    EXPECT_EQ(filter.applyLensDistortionToPoint(QVector2D(10, 20), QSize(100, 100)), QVector2D(10, 20));

    const EffectSP lens = EffectRegistry::Instance()->createEffect(QStringLiteral("lens"));
    lens->Object::setProperty(QStringLiteral("uLensDistortion"), 0.5);
    filter.setEffects({lens});
    const QSize size(100, 100);
    EXPECT_EQ(filter.applyLensDistortionToPoint(QVector2D(50, 50), size), QVector2D(50, 50));
    // Measured from the centre in image sizes the point is (0.5, 0), so its squared radius is
    // 0.25. The factor is 1 + 0.25 * 0.5 - 0.25 = 0.875, and 0.5 + 0.875 * 0.5 = 0.9375 of the
    // width, or 93.75. At a corner the squared radius is 0.5 and the factor exactly 1, which is
    // why (0, 0) stays where it is.
    EXPECT_EQ(filter.applyLensDistortionToPoint(QVector2D(100, 50), size), QVector2D(93.75f, 50));
    EXPECT_EQ(filter.applyLensDistortionToPoint(QVector2D(0, 0), size), QVector2D(0, 0));
    EXPECT_EQ(filter.applyLensDistortionToPoint(QVector2D(100, 50), QSize(0, 0)), QVector2D(100, 50))
        << "no image, no division by zero";

    const EffectSP second = EffectRegistry::Instance()->createEffect(QStringLiteral("lens"));
    // Given as text on purpose of the sum below: values may arrive as strings and must be
    // converted, so 0.5 and "0.25" add up to 0.75.
    second->Object::setProperty(QStringLiteral("uLensDistortion"), QStringLiteral("0.25"));
    QSignalSpy effects(&filter, &Filter::effectsChanged);
    filter.setEffects({lens, second});
    EXPECT_FLOAT_EQ(filter.calculateLensFilterDistortion(), 0.75f);
    filter.setEffects({lens, second});
    EXPECT_EQ(effects.count(), 1) << "the same effects in the same order are no change";
    // Order is part of the value, so swapping the same two effects counts as a change.
    filter.setEffects({second, lens});
    EXPECT_EQ(effects.count(), 2);
    // A disabled effect stays in the list but no longer counts, which leaves the 0.25 of the
    // second lens.
    lens->setEnabled(false);
    EXPECT_FLOAT_EQ(filter.calculateLensFilterDistortion(), 0.25f);
    second->setName(QStringLiteral("Fisheye"));
    EXPECT_EQ(filter.calculateLensFilterDistortion(), 0.0f) << "the name decides";

    const ObjectPointer<Filter> clone(filter.clone(nullptr));
    // The clone starts with an equal list but owns that list: cutting it down to one effect leaves
    // two in the original.
    EXPECT_EQ(clone->effects(), filter.effects());
    clone->setEffects({lens});
    EXPECT_EQ(filter.effects().size(), 2);
    const Oberline::Base::Hash before = filter.hash();
    // The filter's hash takes in the values of its effects, so a change made directly on an effect
    // shows without touching the filter.
    second->Object::setProperty(QStringLiteral("uLensBlur"), 3.0);
    EXPECT_NE(filter.hash(), before);
}

namespace {

// Effects running on the GPU, driven the way the renderer drives them: one
// pass after the other through two framebuffers.
class EffectPassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        readBuiltInEffects();
        // The provider is a singleton for the whole program and is created by whichever test comes
        // first. It has to exist before the scope below asks for a context.
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        m_scope = std::make_unique<OpenGL::ScopedGLContext>();
        // A fatal failure during set-up makes the test framework skip the test body, so no GL call
        // runs without a context.
        ASSERT_NE(QOpenGLContext::currentContext(), nullptr) << "no GL context";
        m_gradient = QImage(kSize, kSize, QImage::Format_RGBA8888);
        // Red rises with x and green with y, each taken at the texel's centre, so a colour tells
        // where it came from. At x = 10 red is 10.5 / 64, or level 42. Blue jumps between 0.2 and
        // 0.8 in eleven steps to give neighbouring texels some contrast.
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x)
                m_gradient.setPixelColor(
                    x, y,
                    QColor::fromRgbF((x + 0.5) / kSize, (y + 0.5) / kSize, 0.2 + 0.6 * ((x * 7 + y * 3) % 11) / 10.0));
        }
    }
    void TearDown() override { m_scope.reset(); }

    // Draws the effect's passes in order and answers the last one's output as RGBA. The effect is
    // compiled through the fixture's cache, so repeated runs of the same code reuse the program.
    QImage run(Effect &effect, const QImage &image, const ProjectSP &project = ProjectSP())
    {
        CompiledEffect *compiled = m_cache.compiledFor(&effect);
        EXPECT_NE(compiled, nullptr);
        const OpenGL::Texture input(QStringLiteral("effect input"), image, true);
        OpenGL::FramebufferObject first(QStringLiteral("effect work 1"), image.size(), GL_TEXTURE_2D);
        OpenGL::FramebufferObject second(QStringLiteral("effect work 2"), image.size(), GL_TEXTURE_2D);
        // The two framebuffers take turns, because a pass cannot read the texture it is drawing
        // into.
        OpenGL::FramebufferObject *target = &first;
        OpenGL::FramebufferObject *source = &second;
        EffectContext context;
        context.project = project;
        // This texture stays the untouched input for every pass, while the other one moves on to
        // the output of the pass before. A late pass can therefore still combine its result with
        // the original image.
        context.inputTexture = input;
        context.texture = input;
        QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
        // The check above does not stop the function, so a failed compilation must also be caught
        // here or execute would receive null.
        for (int pass = 0; pass < effect.numPasses() && compiled; ++pass) {
            context.pass = pass;
            target->bind();
            gl->glViewport(0, 0, image.width(), image.height());
            gl->glDisable(GL_BLEND);
            effect.execute(context, compiled);
            target->release();
            // Must come before the swap, while target still names the framebuffer just drawn.
            context.texture = target->texture();
            std::swap(target, source);
        }
        // After the last swap source names the framebuffer drawn most recently. With one pass that
        // is the first, with eight passes the second.
        return source->toImage(false).convertToFormat(QImage::Format_RGBA8888);
    }

    // The image as it comes back through the same path without an effect.
    QImage passThrough(const QImage &image)
    {
        // The effect has a pass without shaders, which falls back on the default ones that copy
        // the input. Comparing against this image instead of the original removes whatever upload
        // and read-back do to the colours. Each call registers one more definition, and the last
        // one read is the one used.
        QVector<BasicEffectDefinition *> read;
        readText("<effects><effect id='copy' name='Copy'><pass/></effect></effects>", &read);
        BasicEffect copy(read.last());
        return run(copy, image);
    }

    static constexpr int kSize = 64;
    QImage m_gradient;
    CompiledEffectCache m_cache;
    std::unique_ptr<OpenGL::ScopedGLContext> m_scope;
};

} // namespace

TEST_F(EffectPassTest, BloomCompilesEightProgramsAndAPassWithoutShadersTheDefaults)
{
    const EffectSP bloom = EffectRegistry::Instance()->createEffect(QStringLiteral("bloom"));
    // Compiled directly and not through the cache, so the test owns the result and has to free it.
    std::unique_ptr<CompiledEffect> compiled(bloom->compile());
    auto *basic = dynamic_cast<BasicCompiledEffect *>(compiled.get());
    ASSERT_NE(basic, nullptr);
    ASSERT_EQ(basic->programs().size(), 8);
    for (const OpenGL::ShaderProgram *program : basic->programs())
        EXPECT_TRUE(program->isLinked());
    // Only uTexture: the default shaders copy the input unchanged.
    const QImage copied = passThrough(m_gradient);
    // A mirrored copy would show here: column 10 has red at level 42, column 53 at level 213.
    EXPECT_EQ(copied.pixelColor(10, 20).red(), m_gradient.pixelColor(10, 20).red());
}

TEST_F(EffectPassTest, ColourCorrectionMatchesTheFormulaPixelForPixel)
{
    const EffectSP effect = EffectRegistry::Instance()->createEffect(QStringLiteral("color-correct"));
    effect->Object::setProperty(QStringLiteral("uSlope"), 1.4);
    // A negative number given as text must work as well as the plain numbers around it.
    effect->Object::setProperty(QStringLiteral("uOffset"), QStringLiteral("-0.1"));
    effect->Object::setProperty(QStringLiteral("uPower"), 1.8);
    effect->Object::setProperty(QStringLiteral("uHue"), 0.0);
    effect->Object::setProperty(QStringLiteral("uSaturation"), 0.6);
    effect->Object::setProperty(QStringLiteral("uContrast"), 1.3);
    // The formula is applied to the image as it comes back from the GPU, so both sides start from
    // the same rounded 8-bit colours.
    const QImage input = passThrough(m_gradient);
    const QImage output = run(*effect, m_gradient);
    // Leaves the picture beside the test program for looking at; the result of saving is not
    // checked.
    output.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("effect-color-correct.png")));
    int worst = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const QColor in = input.pixelColor(x, y);
            double c[3] = {in.redF(), in.greenF(), in.blueF()};
            // Slope and offset come first, then the clamp, then the power. Without the clamp a
            // dark value such as 0 would become -0.1, and raising a negative number to 1.8 gives
            // no number at all.
            for (double &v : c)
                v = std::pow(std::clamp(v * 1.4 - 0.1, 0.0, 1.0), 1.8);
            const double luma = c[0] * 0.2125 + c[1] * 0.7154 + c[2] * 0.0721;
            const QColor out = output.pixelColor(x, y);
            const int got[3] = {out.red(), out.green(), out.blue()};
            for (int i = 0; i < 3; ++i) {
                // Saturation pulls towards the luma, then contrast pushes away from 0.5. A grey of
                // 0.5 becomes 0.6 after slope and offset, 0.3987 after the power, stays there
                // because it equals its own luma, and ends at 0.3683, or level 94. Hue is set to
                // zero above and so has no term here.
                const double expected = 0.5 + ((luma + (c[i] - luma) * 0.6) - 0.5) * 1.3;
                worst = std::max(worst, std::abs(got[i] - int(std::lround(std::clamp(expected, 0.0, 1.0) * 255))));
            }
        }
    }
    EXPECT_LE(worst, 1);
}

TEST_F(EffectPassTest, LensBendsTheGridAsTheFormulaSays)
{
    const EffectSP lens = EffectRegistry::Instance()->createEffect(QStringLiteral("lens"));
    lens->Object::setProperty(QStringLiteral("uLensDistortion"), 0.5);
    // The default from the file is 0.002 and not zero. It is switched off because the formula
    // below uses one factor for all channels.
    lens->Object::setProperty(QStringLiteral("uLensDispersion"), 0.0);
    const QImage output = run(*lens, m_gradient);
    // Red and green of the input are the texel's own coordinates, so the
    // output shows the coordinate each pixel was taken from.
    int worst = 0;
    for (int y = 4; y < kSize - 4; y += 3) {
        for (int x = 4; x < kSize - 4; x += 3) {
            const double u = (x + 0.5) / kSize - 0.5;
            const double v = (y + 0.5) / kSize - 0.5;
            // The factor runs from 0.75 at the centre to 1 at the corners, so the middle is
            // enlarged and the corners stay put.
            const double f = 1.0 + (u * u + v * v) * 0.5 - 0.25;
            const QColor out = output.pixelColor(x, y);
            worst = std::max(worst, std::abs(out.red() - int(std::lround((f * u + 0.5) * 255))));
            const double g = m_gradient.pixelColor(x, y).greenF() - 0.5;
            worst = std::max(worst, std::abs(out.green() - int(std::lround((f * g + 0.5) * 255))));
        }
    }
    // One texel is 255 / 64, about 4 levels, so the limit of 2 means that each sample was taken
    // within roughly half a texel of the right place.
    EXPECT_LE(worst, 2);
}

TEST_F(EffectPassTest, BloomRunsItsEightPassesInOrder)
{
    const EffectSP bloom = EffectRegistry::Instance()->createEffect(QStringLiteral("bloom"));
    // Full amount and a radius of one match the CPU version below, which adds the whole blur and
    // averages three texels along each axis.
    bloom->Object::setProperty(QStringLiteral("uAmount"), 1.0);
    bloom->Object::setProperty(QStringLiteral("uRadius"), 1.0);
    QImage dark = m_gradient;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const QColor c = m_gradient.pixelColor(x, y);
            // Scaling by 0.45 leaves room for the sum: the brightest value is about 0.446, and
            // input plus blur reach at most about 0.89, so saturation cannot hide a wrong result.
            dark.setPixelColor(x, y, QColor::fromRgbF(c.redF() * 0.45, c.greenF() * 0.45, c.blueF() * 0.45));
        }
    }
    const QImage input = passThrough(dark);
    const QImage output = run(*bloom, dark);
    // The same on the CPU: three horizontal and vertical box blurs of radius
    // 1 over the thresholded input, added to the input.
    std::vector<double> blurred(kSize * kSize);
    // A second buffer is needed because each pixel reads neighbours that would already be
    // overwritten if the blur ran in place.
    std::vector<double> work(kSize * kSize);
    int worst = 0;
    for (int channel = 0; channel < 3; ++channel) {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const QColor c = input.pixelColor(x, y);
                blurred[y * kSize + x] = channel == 0 ? c.redF() : channel == 1 ? c.greenF() : c.blueF();
            }
        }
        // Kept as it was before blurring, since the blur is added to the input and not put in its
        // place.
        const std::vector<double> original = blurred;
        for (int round = 0; round < 3; ++round) {
            for (int axis = 0; axis < 2; ++axis) {
                for (int y = 0; y < kSize; ++y) {
                    for (int x = 0; x < kSize; ++x) {
                        double sum = 0;
                        for (int i = -1; i <= 1; ++i) {
                            const int sx = axis == 0 ? std::clamp(x + i, 0, kSize - 1) : x;
                            const int sy = axis == 1 ? std::clamp(y + i, 0, kSize - 1) : y;
                            sum += blurred[sy * kSize + sx];
                        }
                        work[y * kSize + x] = sum / 3.0;
                    }
                }
                // The result of one axis becomes the input of the next, and after the last round
                // blurred holds the final values.
                blurred.swap(work);
            }
        }
        // Away from the edges, where the sampler's wrapping does not matter.
        for (int y = 8; y < kSize - 8; ++y) {
            // Three rounds of radius 1 reach 3 texels along each axis, so a border of 8 keeps
            // every compared pixel clear of the edge.
            for (int x = 8; x < kSize - 8; ++x) {
                const QColor out = output.pixelColor(x, y);
                const int got = channel == 0 ? out.red() : channel == 1 ? out.green() : out.blue();
                const double expected = original[y * kSize + x] + blurred[y * kSize + x];
                worst = std::max(worst, std::abs(got - int(std::lround(std::min(1.0, expected) * 255))));
            }
        }
    }
    EXPECT_LE(worst, 4);
}

TEST_F(EffectPassTest, CompiledOncePerCodeAndFailuresAreReported)
{
    const EffectSP a = EffectRegistry::Instance()->createEffect(QStringLiteral("vignette"));
    const EffectSP b = EffectRegistry::Instance()->createEffect(QStringLiteral("vignette"));
    CompiledEffect *compiled = m_cache.compiledFor(a.data());
    ASSERT_NE(compiled, nullptr);
    b->Object::setProperty(QStringLiteral("uRadius"), 0.2);
    // The same pointer, not just an equal program: two effects that differ only in a value share
    // one compilation.
    EXPECT_EQ(m_cache.compiledFor(b.data()), compiled) << "a uniform changes no code";

    // Another definition under the same identifier is other code.
    QVector<BasicEffectDefinition *> read;
    // This document adds a second definition with an identifier already in use. A lookup would
    // still answer the built-in one, so the effect is built from the definition just read. The
    // cache has to tell the two apart by their code.
    readText("<effects><effect id='vignette' name='Vignette'><pass><fragment-shader><![CDATA["
             "uniform sampler2D uTexture; in vec2 vTextureCoord; out vec4 fragColor;"
             "void main() { fragColor = vec4(1.0) - texture(uTexture, vTextureCoord); }"
             "]]></fragment-shader></pass></effect></effects>",
             &read);
    BasicEffect other(read.last());
    other.setStringIdentifier(QStringLiteral("vignette"));
    CompiledEffect *otherCompiled = m_cache.compiledFor(&other);
    ASSERT_NE(otherCompiled, nullptr);
    EXPECT_NE(otherCompiled, compiled);
    const QImage inverted = run(other, m_gradient);
    // The shader subtracts from one, so a level of 22 has to come back as 233. Alpha is inverted
    // too, and only red is compared.
    EXPECT_EQ(inverted.pixelColor(5, 5).red(), 255 - passThrough(m_gradient).pixelColor(5, 5).red());

    read.clear();
    readText("<effects><effect id='broken' name='Broken'><pass><fragment-shader>"
             "void main() { this is not GLSL; }</fragment-shader></pass></effect></effects>",
             &read);
    // The document registers without complaint because shader text is first looked at when the
    // effect is compiled.
    BasicEffect broken(read.last());
    EXPECT_EQ(broken.compile(), nullptr) << "a program that does not link is no compiled effect";
    // Passes are counted from 1 in messages, although they are indexed from 0 in code.
    EXPECT_TRUE(broken.compileError().startsWith(QLatin1String("Pass 1: "))) << broken.compileError().toStdString();
    EXPECT_EQ(m_cache.compiledFor(&broken), nullptr);
}

TEST_F(EffectPassTest, DepthUniformsAndImagesFromInsideTheProjectOnly)
{
    const ProjectSP project(new Project());
    const EffectSP vignette = EffectRegistry::Instance()->createEffect(QStringLiteral("vignette"));
    // The image is ignored here; what matters is the maximum depth that the run may leave in the
    // project. It stays 0 after the vignette and becomes 1 after defocus.
    run(*vignette, m_gradient, project);
    EXPECT_EQ(project->maxDepth(), 0.0f) << "a shader without uMaxDepth leaves the depth alone";
    const EffectSP defocus = EffectRegistry::Instance()->createEffect(QStringLiteral("defocus"));
    run(*defocus, m_gradient, project);
    EXPECT_EQ(project->maxDepth(), 1.0f);

    QVector<BasicEffectDefinition *> read;
    // The shader adds one to alpha, so a fully transparent texel comes out as opaque black, which
    // is the colour checked below.
    readText(
        "<effects><effect id='picture' name='Picture'><parameter id='uPicture' type='string'/>"
        "<pass><fragment-shader><![CDATA[uniform sampler2D uPicture; in vec2 vTextureCoord;"
        "out vec4 fragColor; void main() { fragColor = texture(uPicture, vTextureCoord) + vec4(0.0, 0.0, 0.0, 1.0); }"
        "]]></fragment-shader></pass></effect></effects>",
        &read);
    // An absolute path, one that climbs out at once, and one that enters a folder first but still
    // ends up as ../outside.png after its parts are resolved.
    for (const char *outside : {"/etc/hostname", "../outside.png", "a/../../outside.png"}) {
        SCOPED_TRACE(outside);
        BasicEffect picture(read.last());
        picture.Object::setProperty(QStringLiteral("uPicture"), QString::fromLatin1(outside));
        HueloomTest::LogRecorder log("Solum.BasicEffect");
        const QImage out = run(picture, m_gradient, project);
        EXPECT_EQ(log.countContaining("refused image path outside the project"), 1);
        EXPECT_EQ(out.pixelColor(3, 3), QColor(0, 0, 0, 255)) << "the transparent texture stands in";
    }

    // An image in the project's folder whose small file declares more pixels
    // than any picture may have is not decoded, and the log says why.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        // The braces close the file at the end of the block, which flushes it before the effect
        // tries to read it.
        QFile file(folder.filePath(QStringLiteral("huge.png")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each side of 16000 is within the limit of 16384, but 16000 * 16000 is 256000000 pixels,
        // well above 67108864, so it is the total that gets the picture refused.
        file.write(HueloomTest::hugeGreyPng(16000, 16000));
    }
    const ProjectSP stored(new Project());
    // Gives the project a folder against which "huge.png" is resolved. The project file itself is
    // not written, only its path is set.
    ASSERT_TRUE(stored->setProjectFileFromPath(folder.filePath(QStringLiteral("project.slx"))));
    BasicEffect picture(read.last());
    picture.Object::setProperty(QStringLiteral("uPicture"), QStringLiteral("huge.png"));
    HueloomTest::LogRecorder log("Solum.BasicEffect");
    const QImage out = run(picture, m_gradient, stored);
    EXPECT_EQ(log.countContaining("huge.png: The picture declares 16000 x 16000 pixels, more than a picture may have "
                                  "(at most 16384 pixels a side and 67108864 pixels in all)"),
              1);
    EXPECT_EQ(out.pixelColor(3, 3), QColor(0, 0, 0, 255)) << "the transparent texture stands in";
}
