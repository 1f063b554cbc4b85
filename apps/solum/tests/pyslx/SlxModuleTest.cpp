/*
 * Tests the Python module hueloom.slx by running short scripts in an embedded interpreter and
 * comparing the last line they print, or the error they raise, with an expected text. The fixture
 * writes a small project file with one part, one light and known pass pictures, so rendered pixels
 * can be predicted from the part's rectangle. Script variables stay alive between calls within one
 * test, so later snippets build on names that earlier ones defined. Some tests also use the C++
 * model, a second process or extra threads to check saving, locking and release. Two plain tests
 * act only when an environment variable hands them a path.
 */
#include "HugePng.h"
#include "ScriptSupport.h"
#include "SlxProjectFiles.h"

#include "io/slx/SqlProjectFile.h"
#include "model/base/ObjectLocked.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/TemporaryRepository.h"
#include "model/slx/EffectRegistry.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"
#include "model/slx/View.h"
#include "python/base/PythonEmbedding.h"
#include "python/utils/PythonInterpreter.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/TextureManager.h"
#include "renderer/slx/ProjectRenderer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

using namespace ScriptTest;
using namespace SlxTest;
using namespace Hueloom;
using namespace Hueloom::Solum;
using Hueloom::Python::Utils::PythonInterpreter;

namespace {

// The project's picture size. A render at 40 x 20 therefore maps one to one onto the pass
// pictures, while one at 64 x 32 enlarges them by 1.6.
const QSize kSize(40, 20);
// The rectangle the part covers in the passes: x from 10 to 29 and y from 5 to 14. Its center() is
// the pixel (19, 9), which tests read as a point surely on the part.
const QRect kPart(10, 5, 20, 10);

// Builds a pass picture by asking the given function for the colour of each pixel, so a pass is
// described by a rule instead of a stored image.
QImage paint(const std::function<QRgb(int, int)> &colour)
{
    // This format keeps alpha apart from the colour channels, so the values that the function
    // returns are stored as they are. A return value of 0 is a fully transparent pixel.
    QImage image(kSize, QImage::Format_ARGB32);
    for (int y = 0; y < kSize.height(); ++y)
        for (int x = 0; x < kSize.width(); ++x)
            image.setPixel(x, y, colour(x, y));
    return image;
}

// A project file as the model writes it: one red part lit by one light, with
// the passes of frame 7 of its view "front"; with looks, three looks that
// give the part a material of their own.
void writeSampleProject(const QString &path, bool withLooks = false)
{
    ProjectSP project = createProjectFile(path);
    // A fatal assertion returns from this function only, which is why the function returns void.
    // In SetUp such a failure still keeps the test body from running.
    ASSERT_TRUE(project);
    project->setSize(kSize);
    setFrontView(*project, 7);
    PartSP part(new Part(project.data()));
    part->setStringIdentifier(QStringLiteral("1"));
    part->setIdentifier(1);
    part->setName(QStringLiteral("Body"));
    // Parts and lights have to be on the project before initFromProject() below, because the
    // look's states for them are fetched with first() right after it, and first() needs a list
    // that is not empty.
    project->setParts({part});
    LightSP light(new Light());
    light->setStringIdentifier(QStringLiteral("1"));
    light->setName(QStringLiteral("Key"));
    project->setLights({light});
    MaterialSP material(new Material());
    material->setIdentifier(1);
    material->setName(QStringLiteral("Red"));
    material->setColor(QColor::fromRgbF(0.8, 0.2, 0.2));
    // The material joins the project's list before the working look refers to it, the same order
    // as for the extra looks further down.
    project->setMaterials({material});
    LookSP look = project->workingLook();
    look->initFromProject();
    // The working look is what a render without a look argument shows, so the sample's default
    // picture has the red material.
    look->partStates().first()->setMaterial(material);
    look->lightStates().first()->setColor(QColor(Qt::white));
    if (withLooks) {
        const struct
        {
            const char *name;
            QColor colour;
        } variants[] = {{"Coral", QColor::fromRgbF(0.9, 0.3, 0.2)},
                        {"Meadow", QColor::fromRgbF(0.2, 0.7, 0.2)},
                        {"Ocean", QColor::fromRgbF(0.1, 0.3, 0.9)}};
        // Starts from the list that already holds the red material, since setMaterials() below is
        // given the whole list and not just the addition.
        QVector<MaterialSP> materials = project->materials();
        QVector<LookSP> looks;
        // Identifier 1 belongs to the red material, so Coral gets 2, Meadow 3 and Ocean 4.
        int identifier = 2;
        for (const auto &variant : variants) {
            MaterialSP own(new Material());
            own->setIdentifier(identifier++);
            own->setName(QString::fromLatin1(variant.name));
            own->setColor(variant.colour);
            materials << own;
            // Set again in each round, so the new material is already the project's when the look
            // made next is pointed at it.
            project->setMaterials(materials);
            LookSP made = project->createLook();
            // The looks test expects output files with these names, for example Coral.png, so
            // renaming a variant here means changing the list there.
            made->setName(QString::fromLatin1(variant.name));
            made->partStates().first()->setMaterial(own);
            looks << made;
            project->setLooks(looks);
        }
    }
    ProjectFile *file = project->projectFile();
    // The number repeats frame 7, which was given to setFrontView() above. The two have to change
    // together.
    const QString frame = QStringLiteral("_0007.png");
    // Inside the part every pixel holds the same value and outside it the pass is transparent, so
    // the part has one even look and its centre can stand for all of it.
    ASSERT_TRUE(file->writeFile(QStringLiteral("Views/front/Materials/1/UV") + frame, pngBytes(paint([](int x, int y) {
                                    return kPart.contains(x, y) ? qRgba(128, 128, 0, 255) : 0;
                                }))));
    // The light pass is one even grey over the full picture, outside the part as well, so it adds
    // no edges or gradients to the pixels that tests compare.
    ASSERT_TRUE(file->writeFile(QStringLiteral("Views/front/Lights/1/LightPass") + frame,
                                pngBytes(paint([](int, int) { return qRgba(200, 200, 200, 255); }))));
    // Alpha is 255 everywhere in this picture. What tells the part from the background is the red
    // channel, 255 inside kPart and 0 outside.
    ASSERT_TRUE(
        file->writeFile(QStringLiteral("Views/front/ProjectPasses/Alpha") + frame, pngBytes(paint([](int x, int y) {
                            return kPart.contains(x, y) ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 255);
                        }))));
    // Comes last, when the model is complete and its pass files are in place.
    writeProjectXml(*project);
}

// Gives each test a temporary folder, a freshly written sample.slx and an interpreter of its own,
// so a change made to the project in one test cannot reach another.
class SlxModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureRenderSingletons();
        // A fatal failure during SetUp skips the test body, so tests may take the folder, the file
        // and the imports for granted.
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("sample.slx"));
        writeSampleProject(path);
        // Both names stay defined for the scripts of the test, which therefore use hueloom and slx
        // without importing them.
        run(interpreter, QStringLiteral("import hueloom\nimport hueloom.slx as slx\n"));
    }

    // Runs code and returns only the last line of its output. A traceback shrinks to its final
    // line, such as "TypeError: ...", and an error message that itself spans lines shrinks to the
    // last of them. Tests that need the whole text call run() instead.
    std::string exec(const QString &code) { return lastLine(run(interpreter, code)).toStdString(); }

    // Members are destroyed in reverse order, so the interpreter goes first, while the files its
    // scripts opened still exist, and the folder removes itself and its contents last. Keep the
    // interpreter declared after the folder.
    QTemporaryDir folder;
    QString path;
    PythonInterpreter interpreter;
};

} // namespace

TEST_F(SlxModuleTest, ModuleHoldsTheThirteenTypesInTheirTree)
{
    // dir() sorts names, so the expected list is alphabetical and a new type has to be entered at
    // its sorted place. Any other public name that appears in the module also fails this line.
    EXPECT_EQ(exec("print([n for n in dir(slx) if not n.startswith('__')])"),
              std::string("['Effect', 'Filter', 'Light', 'LightState', 'Look', 'Material', 'Part', 'PartState', "
                          "'Project', 'ProjectRenderer', 'RenderSettings', 'SlxAsset', 'View']"));
    // The module has no doc string, hence the leading None. A type's doc string begins with its
    // name and a colon, and the part before that colon is compared.
    EXPECT_EQ(exec("print(slx.__doc__, slx.SlxAsset.__doc__.split(':')[0], slx.View.__name__, slx.View.__module__)"),
              std::string("None SlxAsset View hueloom.slx"));
    // Loops rather than comprehensions: a script's names live in its locals.
    EXPECT_EQ(exec("s = []\nfor t in (slx.Light, slx.Part, slx.Project): s.append(issubclass(t, slx.SlxAsset))\n"
                   "a = []\nfor t in (slx.Effect, slx.Filter, slx.Material, slx.Look, slx.RenderSettings, slx.View,"
                   " slx.LightState, slx.PartState, slx.ProjectRenderer): a.append(issubclass(t, hueloom.Asset))\n"
                   "print(s, a)"),
              std::string("[True, True, True] [True, True, True, True, True, True, False, False, False]"));
    // These three are the types just shown not to be assets. They derive directly from the more
    // general hueloom.Object, the branch whose members carry no asset attributes.
    EXPECT_EQ(exec("o = []\nfor t in (slx.LightState, slx.PartState, slx.ProjectRenderer):"
                   " o.append(issubclass(t, hueloom.Object))\n"
                   "print(o, hasattr(slx.Project, 'create_texture'), hasattr(slx.View, 'call'))"),
              std::string("[True, True, True] True True"));
    // The types can be subclassed in Python, and the instance made is one of the subclass, not of
    // the built-in type.
    EXPECT_EQ(exec("class Mine(slx.View): pass\nprint(type(Mine()).__name__)"), std::string("Mine"));
}

// Every constructor and method, called wrongly, raises its own error and
// leaves the interpreter usable.
TEST_F(SlxModuleTest, BadInputRaisesTheErrorOfEachCall)
{
    // Sets up the names that the rows below use. Assignments print nothing, so an empty output
    // proves that no line raised. The light is made without a project and the part with None in
    // place of one, which the constructor accepts, whereas the row slx.Part(1) shows a number
    // refused.
    ASSERT_EQ(run(interpreter, QStringLiteral("p = slx.Project(%1)\nl = p.create_look()\nlt = slx.Light()\n"
                                              "pt = slx.Part(None)\nr = p.create_renderer(40, 20)\n")
                                   .arg(quoted(path))),
              QString());
    struct Row
    {
        const char *call;
        QString error;
    };
    // Longer than the 200 characters that the error message quotes, to show after the loop that
    // the name is cut.
    const QString longId(300, QLatin1Char('x'));
    // Texts are compared letter by letter, so rewording a message means changing its row. The
    // state constructors count positional arguments only: PartState(pt, look=l) reports 1 given.
    // In r.render(None, 1) the None passes as a look, and the error is about argument 2. The row "
    // /no/such" is the last line of a longer message, which the next test reads in full.
    const Row rows[] = {
        {"slx.View(1)", "TypeError: View:__init__() takes exactly 0 arguments (1 given)"},
        {"slx.Material(None)", "TypeError: Material:__init__() takes exactly 0 arguments (1 given)"},
        {"slx.Look()", "TypeError: Look:__init__() takes exactly 1 argument (0 given)"},
        {"slx.Look(pt)", "TypeError: expected 1 argument of type Project, got Part"},
        {"slx.Part(1)", "TypeError: expected 1 argument of type Project, got int"},
        {"slx.Effect(1)", "TypeError: Effect:__init__() argument 1 must be str, not int"},
        {"slx.Effect('nosuch')", "RuntimeError: Unknown Effect nosuch"},
        {"slx.LightState(lt)",
         "TypeError: LightState:__init__ - to many arguments given (1 - expected 2 (Light, Look))"},
        {"slx.LightState(lt, l, 1)",
         "TypeError: LightState:__init__ - to many arguments given (3 - expected 2 (Light, Look))"},
        {"slx.LightState(l, lt)", "TypeError: LightState:__init__ - argument 1 should be Light, got Look"},
        {"slx.LightState(lt, None)", "TypeError: LightState:__init__ - argument 2 should be Look, got NoneType"},
        {"slx.PartState(pt, look=l)",
         "TypeError: PartState:__init__ - to many arguments given (1 - expected 2 (Part, Look))"},
        {"slx.PartState(lt, l)", "TypeError: PartState:__init__ - argument 1 should be Part, got Light"},
        {"slx.Project()", "TypeError: Project:__init__() takes exactly 1 argument (0 given)"},
        {"slx.Project(1)", "TypeError: Project:__init__() argument 1 must be str, not int"},
        {"slx.Project('/no/such')", "  /no/such"},
        {"p.create_renderer()", "TypeError: create_renderer() takes exactly 2 arguments (0 given)"},
        {"p.create_renderer('a', 1)", "TypeError: 'str' object cannot be interpreted as an integer"},
        {"p.create_look(1)", "TypeError: Project.create_look() takes no arguments (1 given)"},
        {"p.create_texture(1)", "TypeError: create_texture() argument 1 must be str, not int"},
        {"p.import_project(1)", "TypeError: import_project() argument 1 must be str or None, not int"},
        {"p.import_project(None)", "RuntimeError: Cannot import, invalid file name!"},
        {"slx.ProjectRenderer(p, 10)", "TypeError: __init__() missing required argument 'height' (pos 3)"},
        {"slx.ProjectRenderer(l, 10, 10)", "TypeError: expected 1 argument of type Project, got Look"},
        {"r.render(pt)", "TypeError: expected 1 argument of type Look, got Part"},
        {"r.render(None, 1)", "TypeError: render() argument 2 must be str, not int"},
        {"r.set_project(l)", "TypeError: expected 1 argument of type Project, got Look"},
        {"r.set_project()", "TypeError: set_project() takes exactly 1 argument (0 given)"},
        {"r.set_filter(p)", "TypeError: expected 1 argument of type Filter, got Project"},
        {"r.set_output_size(1)", "TypeError: set_output_size() takes exactly 2 arguments (1 given)"},
        {"r.set_watermark_image(3)", "TypeError: set_watermark_image() argument 1 must be str or None, not int"},
        {"r.render_thumbnail(l, 'png', 80, 1)", "TypeError: renderThumbnail() takes at most 3 arguments (4 given)"},
        {"r.render_utility('a')", "TypeError: 'str' object cannot be interpreted as an integer"},
        {"r.render_part_mask(l)", "TypeError: expected 1 argument of type Part, got Look"},
        {"r.render_object_ids(1)", "TypeError: ProjectRenderer.render_object_ids() takes no arguments (1 given)"},
        {"r.was_cancelled(1)", "TypeError: ProjectRenderer.was_cancelled() takes no arguments (1 given)"},
    };
    for (const Row &row : rows) {
        // Adds the call to any failure message, as all rows fail at the same source line.
        SCOPED_TRACE(row.call);
        EXPECT_EQ(exec(QString::fromLatin1(row.call)), row.error.toStdString());
    }
    // The name has 300 characters and the message repeats the first 200, so a script cannot blow
    // up an error text with a huge argument.
    EXPECT_EQ(exec(QStringLiteral("slx.Effect('%1')").arg(longId)),
              (QStringLiteral("RuntimeError: Unknown Effect ") + longId.left(200)).toStdString());
    // Uses the same interpreter after all the failures above, so an error left pending by one of
    // them would surface here.
    EXPECT_EQ(exec("print('still usable')"), std::string("still usable"));
}

TEST_F(SlxModuleTest, ProjectsOpenByPathAndSayWhyNot)
{
    // Takes the whole output, because the exception's class and first message line come before the
    // path line that exec() would return.
    const QString missing = run(interpreter, "slx.Project('/no/such')");
    EXPECT_TRUE(missing.contains(
        QStringLiteral("hueloom.FileNotFoundError: SLX project loading failed! File not found:\n  /no/such")))
        << missing.toStdString();
    // A file that exists but is no project takes another way to failure than a missing one: the
    // message then ends in "Unknown error." instead of the path.
    const QString image = folder.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(QImage(4, 4, QImage::Format_ARGB32).save(image));
    EXPECT_EQ(exec(QStringLiteral("slx.Project(%1)").arg(quoted(image))), std::string("  Unknown error."));
    // The unknown keyword argument is ignored and the project still opens. The part's name proves
    // that the model was read from the file.
    EXPECT_EQ(exec(QStringLiteral("p = slx.Project(%1, other=1)\nprint(type(p).__name__, [x.name for x in p.parts])")
                       .arg(quoted(path))),
              std::string("Project ['Body']"));
}

// The wrapper's reference is the script's only hold on the project: once it
// goes, the temporary resource opened for the file goes too.
TEST_F(SlxModuleTest, AProjectIsReleasedWithItsWrapper)
{
    Brookhold::TemporaryRepository &temporary = Brookhold::Manager::Instance().temporaryRepository();
    // Counted before the first round and used as the baseline, so resources that are already open
    // for other reasons do not matter.
    const int before = temporary.childResources().size();
    // Opening the same path several times shows that a round leaves nothing behind that would
    // hinder the next or add up over time.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(exec(QStringLiteral("p = slx.Project(%1)\nprint(len(p.parts))").arg(quoted(path))), std::string("1"));
        // The count is read straight after this script, so the release has to happen with the del
        // itself and not at some later collection or when the interpreter ends.
        EXPECT_EQ(exec("del p\nprint('gone')"), std::string("gone"));
        EXPECT_EQ(temporary.childResources().size(), before);
    }
}

TEST_F(SlxModuleTest, TexturesAreNamedInTurnAndAnUnreadableImageIsRefused)
{
    // The same image is used for both textures below. Each call still makes a texture of its own,
    // with the next name and an identifier one higher.
    const QString image = folder.filePath(QStringLiteral("swatch.png"));
    QImage pixels(4, 4, QImage::Format_ARGB32);
    pixels.fill(Qt::green);
    ASSERT_TRUE(pixels.save(image));
    // The variable n keeps the number of textures before the two calls. It stays defined, and the
    // last line of the test uses it again.
    EXPECT_EQ(exec(QStringLiteral("p = slx.Project(%1)\nn = len(p.textures)\n"
                                  "a = p.create_texture(%2)\nb = p.create_texture(%2)\n"
                                  "print(a.name, b.name, b.identifier - a.identifier, len(p.textures) - n)")
                       .arg(quoted(path), quoted(image))),
              std::string("Texture 1 Texture 2 1 2"));
    const QString output
        = run(interpreter, QStringLiteral("p.create_texture(%1)").arg(quoted(folder.filePath("none.png"))));
    EXPECT_TRUE(lastLine(output).startsWith(QStringLiteral("OSError: create_texture - cannot read the image ")))
        << output.toStdString();
    // A small file that declares more pixels than any picture may have is
    // refused undecoded, with its size and the limit.
    const QString huge = folder.filePath(QStringLiteral("huge.png"));
    {
        // The block ends the life of the QFile, which closes it and writes out its buffer before
        // the script opens the file.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(HueloomTest::hugeGreyPng(16000, 16000));
    }
    // 16000 is within the 16384 allowed per side, but 16000 x 16000 is 256000000 pixels, above the
    // 67108864 allowed in all. It is therefore the total that refuses this picture, not its sides.
    const QString refused = run(interpreter, QStringLiteral("p.create_texture(%1)").arg(quoted(huge)));
    EXPECT_TRUE(lastLine(refused).endsWith(
        QStringLiteral("huge.png: The picture declares 16000 x 16000 pixels, more than a picture may have (at most "
                       "16384 pixels a side and 67108864 pixels in all)")))
        << refused.toStdString();
    // Still 2 from the successful calls: neither of the refused images left a texture in the
    // project.
    EXPECT_EQ(exec("print(len(p.textures) - n)"), std::string("2"));
}

TEST_F(SlxModuleTest, RendersAreImageFilesOfTheRequestedSize)
{
    // A PNG file starts with the byte 0x89 followed by the letters PNG. The backslash is doubled
    // so that C++ passes it on and Python reads the escape.
    EXPECT_EQ(exec(QStringLiteral("p = slx.Project(%1)\nr = p.create_renderer(64, 32)\ndata = r.render()\n"
                                  "print(type(data).__name__, data[:4] == b'\\x89PNG')")
                       .arg(quoted(path))),
              std::string("bytes True"));
    // Writes out the three kinds of result for checking in C++: the working look as PNG, a new
    // look as JPEG with quality 90, and the thumbnail of a part. The names p, r and data come from
    // the script above.
    run(interpreter, QStringLiteral("open(%1, 'wb').write(data)\n"
                                    "open(%2, 'wb').write(r.render(p.create_look(), 'jpg', 90))\n"
                                    "open(%3, 'wb').write(r.render_thumbnail(p.parts[0]))\n")
                         .arg(quoted(folder.filePath("render.png")), quoted(folder.filePath("look.jpg")),
                              quoted(folder.filePath("part.png"))));
    const QImage rendered(folder.filePath(QStringLiteral("render.png")));
    // Fatal, because the pixels read below lie outside a smaller picture.
    ASSERT_EQ(rendered.size(), QSize(64, 32));
    // Saved to the working directory and not the temporary folder, so the picture can still be
    // looked at after the test.
    rendered.save(QStringLiteral("pyslx_render.png"));
    // The bytes are the renderer's own image of the project.
    {
        // The script's variable p still holds the project, and the file is found again here by the
        // path it was opened with.
        const Brookhold::ResourceSP resource = Brookhold::Manager::Instance().findResourceByPath(path, true);
        ASSERT_TRUE(resource);
        QString error;
        // The cast gives null when the asset is of another class, which the assertion below
        // catches. A failed load would be caught there too.
        const ProjectSP project(qobject_cast<Project *>(resource->asset(error, false, nullptr).data()));
        ASSERT_TRUE(project);
        // Declared before the renderer, so the context is current while the renderer works and
        // outlives it when the block ends.
        OpenGL::ScopedGLContext context;
        ProjectRenderer native(project, QSize(64, 32));
        // Has to be set before rendering, as the pixels are compared for equality with those of
        // the script's file.
        native.setOutputColorSpace(Colors::sRGB);
        native.renderProject();
        const QImage expected = native.outputImage();
        // At 64 x 32 the scale is 1.6, so pixel (32, 16) corresponds to (20, 10) in the project,
        // inside the part, and (2, 2) to about (1, 1), outside it.
        EXPECT_EQ(rendered.pixel(32, 16), expected.pixel(32, 16));
        EXPECT_EQ(rendered.pixel(2, 2), expected.pixel(2, 2));
        // Without this line two equally blank pictures would pass the comparisons above.
        EXPECT_NE(rendered.pixel(32, 16), rendered.pixel(2, 2));
    }
    EXPECT_EQ(QImage(folder.filePath(QStringLiteral("look.jpg"))).size(), QSize(64, 32));
    EXPECT_EQ(QImage(folder.filePath(QStringLiteral("part.png"))).size(), QSize(64, 32));
    // A renderer without a project returns empty bytes and raises nothing, unlike a render that is
    // refused.
    EXPECT_EQ(exec("print(len(slx.ProjectRenderer(None, 100, 100).render()), r.was_cancelled())"),
              std::string("0 False"));
    // A refused render raises: the bytes of the earlier render never come back as new.
    EXPECT_EQ(exec("r.set_output_size(100000, 20)\nr.render()"),
              std::string("RuntimeError: Output size 100000x20 is not supported"));
    // The size set before is kept by the renderer, not just used for one call, so the thumbnail
    // fails on it as well.
    EXPECT_EQ(exec("r.render_thumbnail()"), std::string("RuntimeError: Output size 100000x20 is not supported"));
    // A refusal does not spoil the renderer: with a usable size the same object renders again.
    EXPECT_EQ(exec("r.set_output_size(40, 20)\nprint(len(r.render()) > 0)"), std::string("True"));
}

// A material a script gives a look is what the look's render shows: the
// script calls nothing else to have it drawn.
TEST_F(SlxModuleTest, AMaterialSetOnALookIsDrawn)
{
    // Identifier 20 keeps clear of the sample's own material, which has 1. The extended list is
    // assigned back to the project, because reading p.materials gives a Python list separate from
    // the project's own.
    ASSERT_EQ(
        exec(QStringLiteral("p = slx.Project(%1)\nr = p.create_renderer(40, 20)\n"
                            "green = slx.Material()\ngreen.name = 'Green'\ngreen.color = hueloom.Color(0.1, 0.8, 0.1)\n"
                            "green.identifier = 20\np.materials = p.materials + [green]\n"
                            "l = p.create_look()\nprint('ready')")
                 .arg(quoted(path))),
        std::string("ready"));
    struct Row
    {
        const char *name;
        const char *change;
        const char *render;
        const char *look;
    };
    // The rows reach a material in three ways: through a state of a new look, through a state of
    // the working look, which r.render() shows without being given a look, and through a state
    // built by the script that replaces the look's list.
    const Row rows[] = {
        {"a new look's state", "l.partStates[0].material = green", "r.render(l)", "l"},
        {"the working look's state", "p.workingLook.partStates[0].material = green", "r.render()", "p.workingLook"},
        {"a look's states replaced", "s = slx.PartState(p.parts[0], l)\ns.material = green\nl.partStates = [s]",
         "r.render(l)", "l"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = folder.filePath(QStringLiteral("material.png"));
        // Begins with a new look, so the variable l never carries a change over from the row
        // before. Passing the three texts to one arg() call fills them in together, so a percent
        // sign in one is not taken for a place marker.
        ASSERT_EQ(
            run(interpreter, QStringLiteral("l = p.create_look()\n%1\nopen(%2, 'wb').write(%3)\n")
                                 .arg(QString::fromLatin1(row.change), quoted(file), QString::fromLatin1(row.render))),
            QString());
        // The renderer has the project's own size, so the centre of kPart, (19, 9), can be used as
        // it is.
        const QColor drawn(QImage(file).pixel(kPart.center()));
        // The exact shade depends on light and effects, so only a clear lead of green is asked
        // for. The sample's red material, 0.8 against 0.2, could not pass if it were still drawn.
        EXPECT_GT(drawn.green(), drawn.red() + 40) << drawn.name().toStdString();
        EXPECT_GT(drawn.green(), drawn.blue() + 40) << drawn.name().toStdString();
        EXPECT_EQ(exec(QStringLiteral("print(%1.partStates[0].effectiveMaterial.name)").arg(row.look)),
                  std::string("Green"));
    }
}

// What a render cannot be is refused before it is drawn; PNG files come
// compressed whatever quality a lossy format would take.
TEST_F(SlxModuleTest, RendersRefuseUnknownFormatsAndEmptySizesAndCompressTheirPngs)
{
    // This size serves the compression check after the loop: 64 x 32 pixels of 4 bytes are 8192
    // bytes uncompressed, and the PNG asked for with quality 100 has to stay below half of that,
    // 4096.
    ASSERT_EQ(
        exec(QStringLiteral("p = slx.Project(%1)\nr = p.create_renderer(64, 32)\nprint('ready')").arg(quoted(path))),
        std::string("ready"));
    struct Row
    {
        const char *call;
        const char *error;
    };
    // Each message begins with the Python name of the refusing call. Quality may run from 0 to 100
    // inclusive and is checked for PNG as well. Leaving out the part of a mask counts as None. The
    // intensity 1e39 is finite as a Python float but above the largest single-precision value,
    // about 3.4e38, so it is refused like nan.
    const Row rows[] = {
        {"r.render(None, 'nosuch')", "ValueError: render - unknown image format 'nosuch'"},
        {"r.render_thumbnail(p.parts[0], 'gif2')", "ValueError: render_thumbnail - unknown image format 'gif2'"},
        {"r.render_utility(0, '')", "ValueError: render_utility - unknown image format ''"},
        {"p.create_renderer(0, 10)", "ValueError: create_renderer - the size must be positive, got 0 x 10"},
        {"p.create_renderer(10, -1)", "ValueError: create_renderer - the size must be positive, got 10 x -1"},
        {"slx.ProjectRenderer(p, -5, 5)", "ValueError: ProjectRenderer - the size must be positive, got -5 x 5"},
        {"r.set_output_size(0, 0)", "ValueError: set_output_size - the size must be positive, got 0 x 0"},
        {"r.render(None, 'jpg', 101)", "ValueError: render - the quality must be an int from 0 to 100, got 101"},
        {"r.render_thumbnail(p.parts[0], 'png', -1)",
         "ValueError: render_thumbnail - the quality must be an int from 0 to 100, got -1"},
        {"r.render_part_mask(None)", "ValueError: render_part_mask - part must be a Part of the project, got None"},
        {"r.render_part_mask()", "ValueError: render_part_mask - part must be a Part of the project, got None"},
        {"slx.LightState(p.lights[0], p.workingLook).intensity = float('nan')",
         "ValueError: Error setting attribute: intensity must be a finite number, got nan"},
        {"slx.LightState(p.lights[0], p.workingLook).intensity = 1e39",
         "ValueError: Error setting attribute: intensity must be a finite number, got 1e+39"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.call);
        EXPECT_EQ(exec(QString::fromLatin1(row.call)), std::string(row.error));
    }
    // The renderer kept its size through the refusals.
    EXPECT_EQ(exec("import zlib\n"
                   "data = r.render(None, 'png', 100)\n"
                   "ids = r.render_object_ids()\n"
                   "print(data[:4] == b'\\x89PNG', ids[:4] == b'\\x89PNG', len(data) < 64 * 32 * 4 // 2)"),
              std::string("True True True"));
    // The variable ids was filled by the script before, and the bytes are decoded here so that
    // single pixels can be read.
    run(interpreter, QStringLiteral("open(%1, 'wb').write(ids)").arg(quoted(folder.filePath("ids.png"))));
    const QImage ids(folder.filePath(QStringLiteral("ids.png")));
    ASSERT_EQ(ids.size(), QSize(64, 32));
    // The part in the middle is the project's first, the corner shows none.
    EXPECT_EQ(ProjectRenderer::objectIndexFromPixel(ids.pixel(32, 16)), 1);
    // Parts are numbered from 1, which leaves 0 free to mean that no part covers the pixel.
    EXPECT_EQ(ProjectRenderer::objectIndexFromPixel(ids.pixel(0, 0)), 0);
    // The doc string is checked because it tells script writers how the identifiers are coded in
    // the picture.
    EXPECT_EQ(exec("d = r.render_object_ids.__doc__\n"
                   "print(d.startswith('self.render_object_ids() -> bytes.'), 'PNG' in d, '24-bit' in d)"),
              std::string("True True True"));
}

// A script changes a material of one look and saves; another process opens
// the saved file and sees the change.
TEST_F(SlxModuleTest, ASavedChangeIsSeenByAnotherProcess)
{
    // The repository module has no manager yet: the script is handed the
    // resource that its Project(path) finds.
    const Brookhold::ResourceSP resource = Brookhold::Manager::Instance().findResourceByPath(path, true);
    ASSERT_TRUE(resource);
    // Makes the C++ object available to the script under this name, so that the script itself can
    // save it.
    interpreter.addVariable(QStringLiteral("resource"), QVariant::fromValue(resource));
    // The script marks the project as modified, and the resource then reports the same. The repr()
    // around the result of save makes an empty string visible as two quotes.
    EXPECT_EQ(exec(QStringLiteral("p = slx.Project(%1)\nm = p.workingLook.partStates[0].material\n"
                                  "m.color = hueloom.Color(0.1, 0.3, 0.9)\np.isModified = True\n"
                                  "print(resource.isModified, repr(resource.call('save', False, 0)))")
                       .arg(quoted(path))),
              std::string("True ''"));
    QProcess reader;
    // Starts from the environment of this process, so the child keeps the library and display
    // settings it needs and only gains the path.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HUELOOM_PYSLX_REOPEN"), path);
    reader.setProcessEnvironment(environment);
    // Runs this same test program again. The filter admits only the reopening test, so the child
    // cannot start further children.
    reader.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=SlxModuleReopen.*"), QStringLiteral("--gtest_brief=1")});
    ASSERT_TRUE(reader.waitForFinished(120000));
    const QString output = QString::fromUtf8(reader.readAllStandardOutput());
    // An exit code of 0 is not enough by itself, since a skipped test also ends with 0. The
    // printed colour below is the real proof.
    EXPECT_EQ(reader.exitCode(), 0) << output.toStdString();
    // The sample was written with 0.8 0.2 0.2, so this text can only come from the change saved
    // above.
    EXPECT_TRUE(output.contains(QStringLiteral("reopened colour 0.1 0.3 0.9"))) << output.toStdString();
}

// Run by the test above as a second process.
TEST(SlxModuleReopen, PrintsTheColourOfTheSavedMaterial)
{
    // Empty in an ordinary run, where the test skips itself. A plain TEST is used because the
    // fixture would write a new sample and open its own folder.
    const QString path = qEnvironmentVariable("HUELOOM_PYSLX_REOPEN");
    if (path.isEmpty())
        GTEST_SKIP() << "only run as the second process of ASavedChangeIsSeenByAnotherProcess";
    PythonInterpreter interpreter;
    // Rounding to two digits removes the small differences that come from storing the colour, so
    // 0.1 prints as 0.1.
    const QString output
        = run(interpreter, QStringLiteral("import hueloom.slx as slx\np = slx.Project('%1')\n"
                                          "c = p.workingLook.partStates[0].material.color\n"
                                          "print('reopened colour', round(c.r, 2), round(c.g, 2), round(c.b, 2))")
                               .arg(path));
    // Goes to standard output because the parent process reads that stream.
    std::printf("%s\n", output.toUtf8().constData());
    // Checks only that the script got as far as printing. Which colour is right is known to the
    // parent alone.
    EXPECT_TRUE(output.startsWith(QStringLiteral("reopened colour"))) << output.toStdString();
}

// Run with HUELOOM_PYSLX_WRITE_SAMPLE=path to write the small project of these
// tests with its three looks (the looks script's shipped sample is written by
// SampleProduct.WritesTheSampleProject).
TEST(SlxModuleSample, WritesTheSampleProject)
{
    const QString path = qEnvironmentVariable("HUELOOM_PYSLX_WRITE_SAMPLE");
    if (path.isEmpty())
        GTEST_SKIP() << "only run to write the sample project";
    // Starts from a clean path when the sample is written again. If there is no file yet, the call
    // merely returns false.
    QFile::remove(path);
    // The second argument adds the Coral, Meadow and Ocean looks, which the fixture's own project
    // lacks.
    writeSampleProject(path, true);
}

// The sample script renders every look of a project into its own file.
TEST_F(SlxModuleTest, TheLooksSampleRendersEveryLook)
{
    const QString samples = QStringLiteral(HUELOOM_TEST_DATA_DIR "/../../scripts");
    const QString script = samples + QStringLiteral("/sample_3d_looks.py");
    // Stops here if the script is not found, so a wrong path is not mistaken for a failure of the
    // script.
    ASSERT_TRUE(QFile::exists(script));
    const QString mine = folder.filePath(QStringLiteral("looks.slx"));
    writeSampleProject(mine, true);
    // The shipped sample is SampleProduct's: here a project of the test's own.
    for (const QString &project : {mine}) {
        SCOPED_TRACE(project.toStdString());
        // For looks.slx this gives the folder out-looks inside the temporary folder.
        const QString out = folder.filePath(QStringLiteral("out-") + QFileInfo(project).baseName());
        // run_path() executes the file under a name other than __main__ and returns its global
        // names. The test takes the function run from them and calls it with the arguments as a
        // list, so its result can be printed as the exit code.
        EXPECT_EQ(exec(QStringLiteral("import runpy\ng = runpy.run_path(%1)\nprint('exit', g['run']([%2, %3]))")
                           .arg(quoted(script), quoted(project), quoted(out))),
                  std::string("exit 0"));
        QList<QRgb> centres;
        for (const char *name : {"Coral", "Meadow", "Ocean"}) {
            // The script names each file after its look. A file that is missing loads as a null
            // image, whose size does not match kSize.
            const QImage image(out + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".png"));
            EXPECT_EQ(image.size(), kSize) << name;
            centres << image.pixel(kPart.center());
        }
        ASSERT_EQ(centres.size(), 3);
        // The looks differ only in the material of the part, so different centres show that each
        // file was drawn with its own look.
        EXPECT_NE(centres[0], centres[1]);
        EXPECT_NE(centres[1], centres[2]);
    }
    // A project that cannot be opened makes run return 1 instead of letting an exception out.
    EXPECT_EQ(exec(QStringLiteral("import runpy\ng = runpy.run_path(%1)\nprint('exit', g['run'](['/no/such.slx']))")
                       .arg(quoted(script))),
              std::string("exit 1"));
}

// A thread that holds the project's resource and then needs the interpreter
// must not deadlock with a script opening that project.
TEST_F(SlxModuleTest, OpeningLetsTheInterpreterGoWhileTheResourceIsBusy)
{
    const Brookhold::ResourceSP resource = Brookhold::Manager::Instance().findResourceByPath(path, true);
    ASSERT_TRUE(resource);
    // The flags are shared by three threads and captured by reference. They are declared before
    // the thread object so that they outlive it.
    std::atomic<bool> locked{false};
    std::atomic<bool> enteredPython{false};
    std::atomic<bool> timedOut{false};
    // This thread takes the resource, gives the script 300 ms to start waiting for it, and then
    // has another thread enter Python. That thread gets in only if the waiting script has let the
    // interpreter go.
    std::unique_ptr<QThread> holder(QThread::create([&] {
        ObjectLocked held(resource.data());
        // Set only after the lock is held, so the script below cannot open the project before the
        // resource is busy.
        locked = true;
        QThread::msleep(300);
        std::unique_ptr<QThread> needsPython(QThread::create([&] {
            // Blocks until the interpreter is free, then enters it from this thread and leaves at
            // the end of the scope.
            const Python::ScopedPythonThread entered(Python::MainInterpreterThreadState());
            enteredPython = true;
        }));
        needsPython->start();
        // Let go after a while in any case, so a deadlock ends as a failure.
        if (!needsPython->wait(5000))
            timedOut = true;
        // Must come before the second wait. If the script does hold the interpreter, it can finish
        // only once the resource is free, and only then can the inner thread get in and end before
        // its object is destroyed.
        held.release();
        needsPython->wait();
    }));
    holder->start();
    // Polls until the holder owns the resource. Without this the script might run first and the
    // test would prove nothing.
    while (!locked)
        QThread::msleep(5);
    EXPECT_EQ(exec(QStringLiteral("p = slx.Project(%1)\nprint(len(p.parts))").arg(quoted(path))), std::string("1"));
    // The limit leaves room for the 300 ms sleep and the 5 seconds of waiting, so the slow way out
    // still ends within it.
    ASSERT_TRUE(holder->wait(20000));
    // This is the check that finds the deadlock. After a time-out the inner thread still gets in
    // once the resource is released, so enteredPython alone would be true in both cases.
    EXPECT_FALSE(timedOut) << "the script held the interpreter while it waited for the resource";
    EXPECT_TRUE(enteredPython);
}

// Looks and parts a script keeps outlive their project: they no longer name
// it, and the renderer refuses them instead of reading what is gone.
TEST_F(SlxModuleTest, ObjectsKeptAfterTheirProjectClosedAreRefused)
{
    // First shows that the part does name its project while that is open, so the None seen later
    // comes from closing it.
    EXPECT_EQ(exec(QStringLiteral("p = slx.Project(%1)\npt = p.parts[0]\nl = p.create_look()\n"
                                  "print(pt.owningProject is not None)")
                       .arg(quoted(path))),
              std::string("True"));
    // The part keeps its name and the look its one part state. Only the link to the project is
    // cleared.
    EXPECT_EQ(exec("del p\nprint(pt.owningProject, pt.name, len(l.partStates))"), std::string("None Body 1"));
    // The renderer is made without a project, so the look alone would have to lead to one.
    EXPECT_EQ(exec("r = slx.ProjectRenderer(None, 10, 10)\nr.render(l)"),
              std::string("RuntimeError: render - the look belongs to no open project"));
    EXPECT_EQ(exec("r.render_thumbnail(pt)"),
              std::string("RuntimeError: renderThumbnail - the part belongs to no open project"));
    EXPECT_EQ(exec("r.render_thumbnail(l)"),
              std::string("RuntimeError: renderThumbnail - the look belongs to no open project"));
}

namespace {

// An effect that renders nothing, of a kind of its own, so that scripts can
// make effects without the built-in effect files.
class PlainEffect : public Effect
{
public:
    PlainEffect() = default;
    // Used by clone() below to copy the effect for a new owner.
    PlainEffect(const PlainEffect &other, Brookhold::Resource *owner)
        : Effect(other, owner)
    {
    }
    // Returns a PlainEffect, so a copy keeps its kind and goes on doing nothing when executed.
    Effect *clone(Brookhold::Resource *owner) const override { return new PlainEffect(*this, owner); }
    void execute(const EffectContext &, CompiledEffect *) override { }
};

// Ties the identifier test.plain to PlainEffect. slx.Effect('test.plain') then yields one, where
// an identifier without a factory raises "Unknown Effect".
class PlainEffectFactory : public EffectFactory
{
public:
    PlainEffectFactory()
        : EffectFactory(QStringLiteral("test.plain"), QStringLiteral("Plain"))
    {
    }
    Effect *create() override { return new PlainEffect(); }
};

void registerPlainEffect()
{
    // Constructing the factory is all that registration takes. The static makes it happen once per
    // process although several tests call this function, and the object is never deleted, so the
    // kind stays known until the program ends.
    static PlainEffectFactory *factory = new PlainEffectFactory();
    Q_UNUSED(factory);
}

} // namespace

// Each type shows the properties of its class and of the classes above it
// as attributes; read-only ones refuse to be set.
TEST_F(SlxModuleTest, EveryTypeShowsItsPropertiesAsAttributes)
{
    // Has to run before the first row below, which makes an effect of this kind.
    registerPlainEffect();
    ASSERT_EQ(run(interpreter, QStringLiteral("p = slx.Project(%1)\nl = p.create_look()\npt = p.parts[0]\n"
                                              "lt = p.lights[0]\n")
                                   .arg(quoted(path))),
              QString());
    // The attribute lists are stacked like the classes: object, asset, then slxAsset, each adding
    // to the one before. An attribute added to a base class is thus checked for its subclasses
    // too.
    const QString object
        = QStringLiteral("name identifier thumbnail generatedFrom objectType parent children childIndex");
    const QString asset = object + QStringLiteral(" owningResource stringIdentifier wasUpgraded");
    // Not here: SlxAsset's metadata, Project's rect and projectFile, and
    // RenderSettings' imageFormat and utilityPassSelection, whose value types
    // (a map, a rectangle, an unregistered object class, a format record, a
    // bit array) the framework's value conversion does not offer yet.
    const QString slxAsset = asset + QStringLiteral(" metaKeys");
    struct Row
    {
        const char *type;
        const char *make;
        QString attributes;
        const char *readOnly;
    };
    // The make expression runs in the script and may use p, l, pt and lt from above. The states
    // and the renderer start from object and not asset, in line with their place in the type tree.
    const Row rows[] = {
        {"Effect", "slx.Effect('test.plain')", asset + " isEnabled isExpanded", "objectType"},
        {"Filter", "slx.Filter()", asset + " isEnabled effects", "owningResource"},
        {"View", "slx.View()", asset + " startFrame endFrame", "childIndex"},
        {"Material", "slx.Material()",
         asset
             + " clonedFromID diffuse color swatch swatchPtr swatchEditable effectiveColor reflectivity "
               "overrideReflectivity textureSetupPtr decalSetupPtr",
         "effectiveColor"},
        {"Light", "lt", slxAsset + " isHidden isLocked isLockedEffective groupIdents", "groupIdents"},
        {"LightState", "slx.LightState(lt, l)",
         object + " light color effectiveColor intensity isEnabled isMute isSolo", "light"},
        {"Look", "l", asset + " isOriginalLook partStates partGroupStates lightStates lightGroupStates filter",
         "isOriginalLook"},
        {"Part", "pt",
         slxAsset
             + " uniqueId isHidden isLocked isLockedEffective opacity textureProjectionTypeIndex textureRotate "
               "textureScale textureTileX textureTileY textureUVMapName materials owningProject",
         "uniqueId"},
        {"PartState", "slx.PartState(pt, l)",
         object + " part isEnabled isMute isSolo material materialPtr effectiveMaterial effectiveColor owningLook",
         "owningLook"},
        {"Project", "p",
         slxAsset
             + " creator creatorVersion creationDate exporter exporterVersion exportedFrom PXQName size "
               "maxDepth isDepthInverted reflectionsEnabled texturesEnabled projectFilePath projectFileDir "
               "isModified isLocked isReadOnly currentView currentFrame workingLook looks "
               "minimalLooks partTree parts partGroups lights lightGroups materials textures swatches filters "
               "views renderPresets",
         "workingLook"},
        {"ProjectRenderer", "p.create_renderer(8, 8)", object, "objectType"},
        {"RenderSettings", "slx.RenderSettings()",
         asset
             + " size imageFormatName compressionRate directory fileName viewSelection lookSelection "
               "filterSelection frameSelection outputType renderLockedParts "
               "embedAlphaChannel renderDiffuseOnly",
         "owningResource"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.type);
        // Collects the names that are lacking, so a failure lists all of them at once. A complete
        // type prints, for example, "Effect []".
        EXPECT_EQ(exec(QStringLiteral("o = %1\nmissing = []\nfor n in '%2'.split():\n"
                                      "    if not hasattr(o, n): missing.append(n)\n"
                                      "print(type(o).__name__, missing)")
                           .arg(QString::fromLatin1(row.make), row.attributes)),
                  std::string(row.type) + " []");
        // Every attribute reads without raising; a read-only one refuses a new value.
        EXPECT_EQ(exec(QStringLiteral("for n in '%1'.split(): getattr(o, n)\nprint('read')").arg(row.attributes)),
                  std::string("read"));
        // A successful assignment prints nothing, so any output here is the error. The attribute
        // is given its own value, so nothing would change even if it were writable.
        EXPECT_NE(exec(QStringLiteral("o.%1 = o.%1").arg(QString::fromLatin1(row.readOnly))), std::string())
            << row.readOnly;
    }
    // Writable properties take their values.
    EXPECT_EQ(exec("m = slx.Material()\nm.name = 'Varnish'\nm.reflectivity = 0.25\nv = slx.View()\nv.endFrame = 7\n"
                   "print(m.name, m.reflectivity, v.endFrame)"),
              std::string("Varnish 0.25 7"));
    // Attributes follow the held object's class: the part tree, a part
    // group, is a "Part" object that shows isCollapsed.
    EXPECT_EQ(exec("t = p.partTree\nprint(type(t).__name__, hasattr(t, 'isCollapsed'), hasattr(pt, 'isCollapsed'))"),
              std::string("Part True False"));
}

// Lists of model objects become Python lists of new wrappers and back;
// items of other classes are dropped.
TEST_F(SlxModuleTest, ListsConvertBothWaysAndDropForeignItems)
{
    registerPlainEffect();
    // The number, the None and the look are left out without an error, and the effects that remain
    // keep their order.
    EXPECT_EQ(exec(QStringLiteral("p = slx.Project(%1)\nl = p.create_look()\nf = slx.Filter()\n"
                                  "a = slx.Effect('test.plain')\nb = slx.Effect('test.plain')\n"
                                  "a.name = 'a'\nb.name = 'b'\n"
                                  "f.effects = [a, 5, None, l, b]\nprint([e.name for e in f.effects])")
                       .arg(quoted(path))),
              std::string("['a', 'b']"));
    // The same effect may stand in a list twice, so the conversion does not remove duplicates.
    EXPECT_EQ(exec("f.effects = [a, a]\nprint([e.name for e in f.effects])"), std::string("['a', 'a']"));
    // Each read of the attribute wraps the objects anew. Scripts should compare such items by name
    // or identifier, since "is" gives False even for the same effect.
    EXPECT_EQ(exec("x = f.effects\ny = f.effects\nprint(x[0] is y[0], x[0].name == y[0].name, type(x).__name__)"),
              std::string("False True list"));
    // An empty list is a valid value and clears the effects set before.
    EXPECT_EQ(exec("f.effects = []\nprint(f.effects)"), std::string("[]"));
    // A subclass of list is a list too.
    EXPECT_EQ(exec("class Mine(list): pass\nf.effects = Mine([b])\nprint([e.name for e in f.effects])"),
              std::string("['b']"));
    // Parts of a project: its light and the project itself are no parts.
    EXPECT_EQ(exec("pt = p.parts[0]\np.parts = [p, pt, p.lights[0]]\nprint(len(p.parts), p.parts[0].name == pt.name)"),
              std::string("1 True"));
}

// A render in progress stops when another thread asks it to.
TEST_F(SlxModuleTest, AnotherThreadCancelsARender)
{
    // The stop function repeats its request about every millisecond until done is set, so one
    // falls into the render whenever that begins. It gets r and the events as default arguments,
    // because a script's names live in its locals, where a function called later would not find
    // them. The main script waits up to 10 seconds for the first request. A RuntimeError from the
    // stopped render is accepted, and was_cancelled() decides the result. Setting done has to come
    // before join(), or the thread would never end.
    EXPECT_EQ(exec(QStringLiteral("import threading\np = slx.Project(%1)\nr = p.create_renderer(256, 128)\n"
                                  "started = threading.Event()\ndone = threading.Event()\n"
                                  "def stop(r=r, started=started, done=done):\n"
                                  "    while not done.is_set():\n"
                                  "        r.cancel_rendering()\n"
                                  "        started.set()\n"
                                  "        done.wait(0.001)\n"
                                  "t = threading.Thread(target=stop)\nt.start()\nstarted.wait(10)\n"
                                  "try:\n    r.render()\nexcept RuntimeError:\n    pass\n"
                                  "done.set()\nt.join()\nprint(r.was_cancelled())")
                       .arg(quoted(path))),
              std::string("True"));
}
