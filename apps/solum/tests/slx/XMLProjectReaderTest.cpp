/*
 * Checks how the two project documents, assets and project, turn into a Project, using byte arrays
 * in memory. Most tests build small documents from shared head, parts and tail constants, pass
 * them to read(), and examine the ReadResult it returns. The round-trip tests instead start from a
 * project in memory, write it, read it back and compare the two. Comparison goes through text:
 * property lists, identifier lists and tree dumps, so that a mismatch shows what differs. The rest
 * covers error texts, logged warnings, defaults for missing data, number and encoding forms,
 * nesting limits and the way looks find their filters and materials.
 */
#include "ProjectXmlFixture.h"

#include "io/slx/XMLProjectReader.h"
#include "io/slx/XMLProjectWriter.h"

#include "base/Settings.h"
#include "model/slx/PartState.h"
#include "model/slx/RenderSettings.h"

#include "LibraryTestEnvironment.h"
#include "LogRecorder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QTextCodec>

using namespace ProjectXmlTest;

namespace {

// Holds only what the reader needs around it: isolated settings, the settings singleton and the
// built-in effects. The documents themselves come from the constants and helpers below.
class XMLProjectReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Redirection comes before CreateSingleton so that the singleton starts on the temporary
        // directory.
        LibraryTest::useIsolatedSettings(m_dir, QStringLiteral("XMLProjectReaderTest"));
        Settings::CreateSingleton();
        readBuiltInEffects();
    }
    void TearDown() override { Settings::DestroySingleton(); }

    QTemporaryDir m_dir;
};

const QByteArray kAssetsHead
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solum>\n<project name=\"P\" width=\"1000\" "
      "height=\"600\">\n";
// Tests refer to these numbers directly: parts 1 and 2 and light 31 exist in the default assets,
// while others such as part 12 or light 33 count as missing.
const QByteArray kAssetsParts = "<parts>\n<part id=\"1\" name=\"One\"/>\n<part id=\"2\" name=\"Two\"/>\n</parts>\n"
                                "<lights>\n<light id=\"31\" name=\"Sun\"/>\n</lights>\n";
const QByteArray kAssetsTail = "</project>\n</solum>\n";
// Built from the three constants above, so it has to stay below them: objects at namespace scope
// in one source file are initialised in the order of their definitions.
const QByteArray kDefaultAssets = kAssetsHead + kAssetsParts + kAssetsTail;

QByteArray projectXml(const QByteArray &content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solum>\n<project path=\"\">\n" + content
           + "</project>\n</solum>\n";
}

// Carries what a test needs once the reader is gone. The shared pointer keeps the project alive,
// and the error, message and line are copies taken from the reader.
struct ReadResult
{
    ProjectSP project;
    QXmlStreamReader::Error error = QXmlStreamReader::NoError;
    QString message;
    qint64 line = 0;
};

// Reading happens inside the reader's constructor, so the three values can be collected right
// after it. The project is returned after a failure too, which lets a test look at what had been
// stored before the error.
ReadResult read(const QByteArray &assets, const QByteArray &project)
{
    ReadResult result;
    result.project = ProjectSP(new Project());
    XMLProjectReader reader(result.project, assets, project);
    result.error = reader.error();
    result.message = reader.errorString();
    result.line = reader.lineNumber();
    return result;
}

// Writes a part tree as nested identifiers in child order. A root 0 holding group 5 with part 2,
// followed by part 1, becomes "0(5(2),1)". A part without children has no brackets, so an empty
// group looks the same as a plain part.
QString treeDump(const Part *part)
{
    QStringList children;
    for (const PartSP &child : part->childParts())
        children << treeDump(child.data());
    return QString::number(part->identifier()) + (children.isEmpty() ? QString() : "(" + children.join(',') + ")");
}

// One template serves the light, look and material trees, whose nodes share the same interface. An
// item becomes "i31"; a group becomes "g[name,visible,id](children)", with -1 where the node has
// no group object, so that a missing group differs from one numbered 0.
template <typename Node>
QString assetTreeDump(const Node *node)
{
    // A null tree yields text too, so two projects that both lack a tree compare as equal and a
    // null on one side shows up as a difference.
    if (!node)
        return QStringLiteral("<none>");
    if (node->isItem())
        return QStringLiteral("i%1").arg(node->item()->identifier());
    QStringList children;
    for (const Node *child : node->children())
        children << assetTreeDump(child);
    return QStringLiteral("g[%1,%2,%3](%4)")
        .arg(node->name())
        .arg(node->visible())
        .arg(node->group() ? node->group()->identifier() : -1)
        .arg(children.join(','));
}

// One entry per line lets gtest print a line-by-line difference when two long property lists
// disagree.
std::string str(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

// Null entries stay visible as "null" instead of being dropped, so positions and list lengths
// still match.
template <typename List>
QStringList identifiers(const List &list)
{
    QStringList ids;
    for (const auto &entry : list)
        ids << (entry ? QString::number(entry->identifier()) : QStringLiteral("null"));
    return ids;
}

// Compares two lists pairwise by position, so a change of order counts as a difference. Properties
// named in ignored are left out on both sides.
template <typename List>
void expectSameObjects(const List &expected, const List &actual, const QStringList &ignored, const char *what)
{
    // Unequal sizes leave this helper before the loop could index past the shorter list. The fatal
    // assertion returns only from the helper, and the calling test goes on.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(str(propertyList(expected.at(i).data(), ignored)), str(propertyList(actual.at(i).data(), ignored)))
            << what << " " << i;
}

// Compares a look in layers: its own properties, its filter, then the states of parts, part
// groups, lights and light groups. The two looks belong to different projects, so linked objects
// are compared by name or number and not by pointer.
void expectSameLook(const Look &expected, const Look &actual)
{
    EXPECT_EQ(str(propertyList(&expected)), str(propertyList(&actual)));
    // Filters are matched by name because their numbers do not survive a round trip. A look
    // without a filter counts as an empty name.
    EXPECT_EQ(expected.filter() ? expected.filter()->name() : QString(),
              actual.filter() ? actual.filter()->name() : QString());
    // Each state becomes one line with its properties plus the part and material it points to,
    // written out separately by number. A state without a material shows material=0.
    const auto partStates = [](const QVector<PartStateSP> &states) {
        QStringList texts;
        for (const PartStateSP &state : states)
            texts << propertyList(state.data()).join(';')
                         + QStringLiteral(" part=%1 material=%2")
                               .arg(state->part()->identifier())
                               .arg(state->material() ? state->material()->identifier() : 0);
        return texts;
    };
    const auto lightStates = [](const QVector<LightStateSP> &states) {
        QStringList texts;
        for (const LightStateSP &state : states)
            texts << propertyList(state.data()).join(';')
                         + QStringLiteral(" light=%1").arg(state->light()->identifier());
        return texts;
    };
    EXPECT_EQ(str(partStates(expected.partStates())), str(partStates(actual.partStates())));
    EXPECT_EQ(str(partStates(expected.partGroupStates())), str(partStates(actual.partGroupStates())));
    EXPECT_EQ(str(lightStates(expected.lightStates())), str(lightStates(actual.lightStates())));
    EXPECT_EQ(str(lightStates(expected.lightGroupStates())), str(lightStates(actual.lightGroupStates())));
}

} // namespace

// Writes a filled project, reads it back and compares everything the two files are meant to hold,
// then writes the copy again. The second writing catches losses that the property lists do not
// show.
TEST_F(XMLProjectReaderTest, RoundTripKeepsEveryProperty)
{
    RichProject fixture;
    Project &original = *fixture.project;
    const QByteArray assets = writeAssetsXml(original);
    const QByteArray projectDocument = writeProjectXml(original);

    const ReadResult result = read(assets, projectDocument);
    ASSERT_EQ(result.error, QXmlStreamReader::NoError) << result.message.toStdString() << " line " << result.line;
    Project &copy = *result.project;

    // These properties describe where the project sits on disk and its state in the session, not
    // its contents, so they may differ between the two projects.
    const QStringList fileState{QStringLiteral("projectFilePath"), QStringLiteral("projectFileDir"),
                                QStringLiteral("isModified"), QStringLiteral("isReadOnly"),
                                // The frame follows the current view; files do not keep it.
                                QStringLiteral("currentFrame")};
    EXPECT_EQ(str(propertyList(&original, fileState)), str(propertyList(&copy, fileState)));
    expectSameObjects(original.views(), copy.views(), {}, "views");
    EXPECT_EQ(copy.currentView()->name(), QStringLiteral("Front"));
    expectSameObjects(original.parts(), copy.parts(), {}, "parts");
    expectSameObjects(original.partGroups(), copy.partGroups(), {}, "part groups");
    expectSameObjects(original.lights(), copy.lights(), {}, "lights");
    expectSameObjects(original.lightGroups(), copy.lightGroups(), {}, "light groups");
    expectSameObjects(original.textures(), copy.textures(), {}, "textures");
    expectSameObjects(original.swatches(), copy.swatches(), {}, "swatches");
    expectSameObjects(original.materials(), copy.materials(), {}, "materials");
    for (int i = 0; i < original.materials().size(); ++i) {
        // Pointers to the two getters let one body check both set-ups of a material, texture and
        // decal alike.
        for (const auto setup : {&Material::textureSetup, &Material::decalSetup}) {
            const TextureSetupSP a = (original.materials()[i].data()->*setup)();
            const TextureSetupSP b = (copy.materials()[i].data()->*setup)();
            EXPECT_EQ(str(propertyList(a.data())), str(propertyList(b.data()))) << "material " << i;
            // The linked texture is compared by number, with -1 for none, so losing a link on one
            // side fails the test.
            EXPECT_EQ(a->texture() ? a->texture()->identifier() : -1, b->texture() ? b->texture()->identifier() : -1);
        }
    }
    // The swatch's colour is kept, the link is not.
    EXPECT_FALSE(copy.materials()[1]->swatch());
    EXPECT_EQ(copy.materials()[1]->color(), fixture.swatch->color());
    for (int i = 0; i < original.parts().size(); ++i)
        EXPECT_EQ(identifiers(original.parts()[i]->materials()), identifiers(copy.parts()[i]->materials()));
    EXPECT_EQ(identifiers(copy.partGroups()[0]->materials()), QStringList({"2"}));

    // The filter and its effects, compared by the text of every value.
    ASSERT_EQ(copy.filters().size(), 1);
    EXPECT_EQ(copy.filters()[0]->name(), QStringLiteral("Main"));
    ASSERT_EQ(copy.filters()[0]->effects().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const EffectSP a = original.filters()[0]->effects()[i];
        const EffectSP b = copy.filters()[0]->effects()[i];
        // An effect that was read also carries the file's type attribute as a property, which the
        // effect made in memory lacks. Only the entry with the right identifier is removed, so a
        // wrong type stays in the list and fails the comparison.
        QStringList withoutType = propertyList(b.data());
        withoutType.removeAll(QStringLiteral("type=") + a->stringIdentifier());
        EXPECT_EQ(str(propertyList(a.data())), str(withoutType)) << "effect " << i;
    }
    EXPECT_FALSE(copy.filters()[0]->effects()[0]->isEnabled());

    ASSERT_EQ(copy.looks().size(), 2);
    for (int i = 0; i < 2; ++i)
        expectSameLook(*original.looks()[i], *copy.looks()[i]);
    expectSameLook(*original.workingLook(), *copy.workingLook());

    EXPECT_EQ(treeDump(original.partTree().data()), treeDump(copy.partTree().data()));
    // Comparing the two trees alone would pass if both were flat or empty. The literal pins the
    // expected shape: groups 20 and 21 under the root, holding parts 1, 2 and 3.
    EXPECT_EQ(treeDump(copy.partTree().data()), QStringLiteral("0(20(1,2),21(3))"));
    EXPECT_EQ(assetTreeDump(original.lightTree()), assetTreeDump(copy.lightTree()));
    EXPECT_EQ(assetTreeDump(original.lookTree()), assetTreeDump(copy.lookTree()));
    EXPECT_EQ(assetTreeDump(original.materialTree()), assetTreeDump(copy.materialTree()));

    // Written again, the copy gives the same two documents,
    EXPECT_EQ(writeAssetsXml(copy).toStdString(), assets.toStdString());
    // but for what the format does not restore: the swatch link and the filter's identifier.
    QByteArray expected = projectDocument;
    // The two replacements cover only those known differences; any other change in the text still
    // fails.
    expected.replace(" swatchID=\"4\"", "").replace("<filter id=\"1\"", "<filter id=\"0\"");
    EXPECT_EQ(writeProjectXml(copy).toStdString(), expected.toStdString());
}

// The messages are compared as whole strings, so changing a word or a full stop in the reader
// means changing the table here.
TEST_F(XMLProjectReaderTest, ReadingErrorsHaveTheirExactTexts)
{
    // Declares material 1 only. Rows that refer to material 3 or 4 use it to show that the check
    // looks for the number and not merely for an empty list.
    const QByteArray material = "<materials>\n<material id=\"1\" name=\"Red\"/>\n</materials>\n";
    // Each row pairs two documents with the message they must give; the row's faulty document is
    // combined with a plain one. In the row with texture 105 and decal 5 the clash arises because
    // decals are stored 100 above their file number: 5 + 100 = 105.
    const struct
    {
        QByteArray assets;
        QByteArray project;
        const char *message;
    } cases[] = {
        {kAssetsHead + "<parts>\n<part id=\"7\"/>\n<part id=\"7\"/>\n</parts>\n" + kAssetsTail, projectXml(""),
         "The project contains multiple parts with the same ID (7)."},
        {kDefaultAssets, projectXml("<partGroups>\n<part id=\"9\"/>\n<part id=\"9\"/>\n</partGroups>\n"),
         "The project contains multiple part groups with the same ID (9)."},
        {kAssetsHead + "<lights>\n<light id=\"3\"/>\n<light id=\"3\"/>\n</lights>\n" + kAssetsTail, projectXml(""),
         "The projects contains multiple lights with the same ID (3)."},
        {kDefaultAssets, projectXml("<lightGroups>\n<light id=\"4\"/>\n<light id=\"4\"/>\n</lightGroups>\n"),
         "The projects contains multiple lights with the same ID (4)."},
        {"<?xml version=\"1.0\"?>\n<image/>\n", projectXml(""), "The file is not a solum image file."},
        {kDefaultAssets, "<?xml version=\"1.0\"?>\n<hueloom/>\n", "The file is not a Hueloom project file."},
        {kDefaultAssets, projectXml("<textures>\n<texture id=\"5\"/>\n<texture id=\"5\"/>\n</textures>\n"),
         "The projects contains multiple textures with the same ID (5)."},
        {kDefaultAssets,
         projectXml("<textures>\n<texture id=\"105\"/>\n</textures>\n<decals>\n<decal id=\"5\"/>\n</decals>\n"),
         "The projects contains multiple decals with the same ID (105)."},
        {kDefaultAssets, projectXml("<swatches>\n<swatch id=\"2\"/>\n<swatch id=\"2\"/>\n</swatches>\n"),
         "The projects contains multiple swatches with the same ID."},
        {kDefaultAssets, projectXml("<materials>\n<material id=\"1\"/>\n<material id=\"1\"/>\n</materials>\n"),
         "The projects contains multiple materials with the same ID."},
        {kDefaultAssets, projectXml("<materials>\n<material id=\"1\" name=\"Red\" swatchID=\"8\"/>\n</materials>\n"),
         "Material Red refers to swatch 8, which is missing."},
        {kDefaultAssets, projectXml("<materials>\n<material id=\"1\" name=\"Red\" decalID=\"6\"/>\n</materials>\n"),
         "Material Red refers to decal 6, which is missing."},
        {kDefaultAssets, projectXml("<materials>\n<material id=\"1\" name=\"Red\" textureID=\"6\"/>\n</materials>\n"),
         "Material Red refers to decal 6, which is missing."},
        {kDefaultAssets,
         projectXml("<looks>\n<look id=\"1\" name=\"L\">\n<parts>\n<part id=\"12\"/>\n</parts>\n</look>\n</looks>\n"),
         "Look L refers to part 12, which is missing."},
        {kDefaultAssets,
         projectXml(material
                    + "<looks>\n<look id=\"1\" name=\"L\">\n<parts>\n<part id=\"2\" "
                      "materialID=\"4\"/>\n</parts>\n</look>\n</looks>\n"),
         "Look L part Two refers to material 4, which is missing."},
        {kDefaultAssets,
         projectXml(
             "<looks>\n<look id=\"1\" name=\"L\">\n<lights>\n<light id=\"33\"/>\n</lights>\n</look>\n</looks>\n"),
         "Look L refers to light 33, which is missing."},
        {kDefaultAssets, projectXml("<rules>\n<part partID=\"44\"/>\n</rules>\n"),
         "Rule refers to part 44, which is missing."},
        {kDefaultAssets,
         projectXml(material + "<rules>\n<part partID=\"1\">\n<materialChoice materialID=\"3\"/>\n</part>\n</rules>\n"),
         "Rule for part One refers to material 3, which is missing."},
        {kDefaultAssets, projectXml("<rules>\n<light lightID=\"55\"/>\n</rules>\n"),
         "Rule refers to light 55, which is missing."},
    };
    for (const auto &testCase : cases) {
        const ReadResult result = read(testCase.assets, testCase.project);
        // These documents are well-formed XML, so the error has to be the reader's own CustomError
        // and not one from the parser.
        EXPECT_EQ(result.error, QXmlStreamReader::CustomError) << testCase.message;
        EXPECT_EQ(result.message, QString::fromLatin1(testCase.message));
    }

    // The step under way completes: the duplicate part is still stored.
    const ReadResult duplicate = read(
        kAssetsHead + "<parts>\n<part id=\"7\" name=\"a\"/>\n<part id=\"7\" name=\"b\"/>\n</parts>\n" + kAssetsTail,
        projectXml(""));
    // Reading stops with an error, yet both parts numbered 7 are in the project. Callers have to
    // check the error and cannot judge by an empty project.
    EXPECT_EQ(duplicate.project->parts().size(), 2);

    // A project that was never given a file has nothing to read from, which is a different message
    // from that for a file that is set but not open.
    ProjectSP withoutFile(new Project());
    XMLProjectReader noFile(withoutFile);
    EXPECT_EQ(noFile.errorString(), QStringLiteral("Project has no associated project file."));
}

// Unknown elements do not stop reading: the known siblings after them are still stored, and each
// skipped element, nested ones included, leaves one warning.
TEST_F(XMLProjectReaderTest, UnknownElementsAreSkippedWithAWarning)
{
    // The recorder has to exist before read() is called, since the warnings are logged while the
    // reader is being constructed.
    HueloomTest::LogRecorder log("IO.Solum.Project.Reader");
    const QByteArray assets = kAssetsHead + "<gadgets>\n<gadget/>\n</gadgets>\n" + kAssetsParts + kAssetsTail;
    const ReadResult result
        = read(assets, projectXml("<materials>\n<surprise>\n<inner/>\n</surprise>\n<material id=\"1\" name=\"Red\"/>\n"
                                  "</materials>\n<assets><project/></assets>\n"));
    ASSERT_EQ(result.error, QXmlStreamReader::NoError) << result.message.toStdString();
    EXPECT_EQ(result.project->parts().size(), 2);
    ASSERT_EQ(result.project->materials().size(), 1);
    EXPECT_EQ(result.project->materials()[0]->name(), QStringLiteral("Red"));
    EXPECT_EQ(str(log.messages(log4cplus::WARN_LOG_LEVEL)),
              str(QStringList({"Line: 4 Unknown element: gadgets", "Line: 5 Unknown element: gadget",
                               "Line: 5 Unknown element: surprise", "Line: 6 Unknown element: inner",
                               "Line: 10 Unknown element: assets", "Line: 10 Unknown element: project"})));
}

// Elements the files write empty may hold a line break or a child in a file
// written by hand; the elements after them in the section are still read.
TEST_F(XMLProjectReaderTest, ElementsWithContentKeepTheRestOfTheirSection)
{
    // The first view has a line break between its tags. If its end tag were taken for the end of
    // the section, "Side" would be lost.
    const QByteArray assets = kAssetsHead
                              + "<views>\n<view id=\"1\" name=\"Front\">\n</view>\n"
                                "<view id=\"2\" name=\"Side\"/>\n</views>\n"
                              + kAssetsParts + kAssetsTail;
    const ReadResult result = read(
        assets, projectXml("<textures>\n<texture id=\"5\" name=\"wood\">\n<note/>\n</texture>\n"
                           "<texture id=\"6\" name=\"logo\"/>\n</textures>\n"
                           "<materials>\n<material id=\"1\" name=\"Red\" textureID=\"6\">\n</material>\n"
                           "<material id=\"2\" name=\"Blue\"/>\n</materials>\n"
                           "<looks>\n<look id=\"1\" name=\"L\">\n<parts>\n<part id=\"1\" materialID=\"1\">\n</part>\n"
                           "<part id=\"2\" materialID=\"2\"/>\n</parts>\n</look>\n</looks>\n"));
    ASSERT_EQ(result.error, QXmlStreamReader::NoError) << result.message.toStdString();
    const Project &project = *result.project;
    ASSERT_EQ(project.views().size(), 2);
    EXPECT_EQ(project.views()[1]->name(), QStringLiteral("Side"));
    ASSERT_EQ(project.textures().size(), 3) << "the null texture and both read";
    EXPECT_EQ(project.textures()[2]->name(), QStringLiteral("logo"));
    ASSERT_EQ(project.materials().size(), 2);
    // The material names texture 6, which comes after the texture with the unknown child. Its link
    // shows that the later texture was both stored and resolvable.
    EXPECT_EQ(project.materials()[0]->textureSetup()->texture(), project.textures()[2]);
    ASSERT_EQ(project.looks().size(), 1);
    ASSERT_EQ(project.looks()[0]->partStates().size(), 2);
    // The second part state follows one with content and still finds its own material.
    EXPECT_EQ(project.looks()[0]->partStates()[1]->material(), project.materials()[1]);
}

// Group trees are limited to 256 levels, and going past that gives an ordinary reading error. All
// four tree sections are tried because each must hold the limit.
TEST_F(XMLProjectReaderTest, DeepGroupTreesAreRefused)
{
    // Far above the limit of 256, and deep enough to make recursion without a limit costly on the
    // call stack.
    const int depth = 10000;
    QByteArray nested;
    for (int i = 0; i < depth; ++i)
        nested += "<group name=\"g\" id=\"0\">";
    for (int i = 0; i < depth; ++i)
        nested += "</group>";
    for (const char *section : {"partTree", "lightTree", "lookTree", "materialTree"}) {
        const QByteArray name(section);
        const ReadResult result = read(kDefaultAssets, projectXml("<" + name + ">" + nested + "</" + name + ">\n"));
        EXPECT_EQ(result.error, QXmlStreamReader::CustomError) << section;
        // The message does not name the section, so one text fits all four trees.
        EXPECT_EQ(result.message, QStringLiteral("The project's group tree is nested deeper than 256 levels."));
    }
    // Deep unknown content is only skipped.
    QByteArray unknown;
    for (int i = 0; i < depth; ++i)
        unknown += "<x>";
    for (int i = 0; i < depth; ++i)
        unknown += "</x>";
    // The limit applies to group trees only. The same depth of unknown elements ends without an
    // error, and the parts from the assets are still there.
    const ReadResult skipped = read(kDefaultAssets, projectXml(unknown + "\n"));
    EXPECT_EQ(skipped.error, QXmlStreamReader::NoError) << skipped.message.toStdString();
    EXPECT_EQ(skipped.project->parts().size(), 2);

    // A shallow tree still reads.
    const ReadResult shallow = read(
        kDefaultAssets,
        projectXml("<partGroups>\n<part id=\"5\" name=\"G\"/>\n</partGroups>\n"
                   "<partTree><group name=\"G\" id=\"5\"><item id=\"2\"/></group><item id=\"1\"/></partTree>\n"));
    ASSERT_EQ(shallow.error, QXmlStreamReader::NoError);
    EXPECT_EQ(treeDump(shallow.project->partTree().data()), QStringLiteral("0(5(2),1)"));
}

// Faults in the XML itself must surface as the parser's own error kinds, with its message and
// line, and not be hidden behind a CustomError.
TEST_F(XMLProjectReaderTest, MalformedAndTruncatedDocumentsGiveTheParsersError)
{
    RichProject fixture;
    const QByteArray assets = writeAssetsXml(*fixture.project);
    const QByteArray project = writeProjectXml(*fixture.project);

    const ReadResult truncated = read(assets, project.left(project.size() / 2));
    EXPECT_EQ(truncated.error, QXmlStreamReader::PrematureEndOfDocumentError);
    EXPECT_FALSE(truncated.message.isEmpty());
    EXPECT_GT(truncated.line, 1);

    // Losing the last 20 bytes is enough to leave the root element unclosed, so damage at the very
    // end of the assets is noticed too.
    const ReadResult truncatedAssets = read(assets.left(assets.size() - 20), project);
    EXPECT_EQ(truncatedAssets.error, QXmlStreamReader::PrematureEndOfDocumentError);

    // A document of zero length counts as one that ended too early, not as an empty project.
    const ReadResult empty = read(QByteArray(), project);
    EXPECT_EQ(empty.error, QXmlStreamReader::PrematureEndOfDocumentError);

    const ReadResult mismatched = read(kDefaultAssets, projectXml("<looks>\n</filters>\n"));
    EXPECT_EQ(mismatched.error, QXmlStreamReader::NotWellFormedError);
    EXPECT_EQ(mismatched.line, 5);

    const ReadResult garbage = read(kDefaultAssets, projectXml("<looks attr=\"unterminated>\n"));
    // Which parser error an unterminated attribute gives is left open; the test asks only that
    // there is one and that it is not the reader's own.
    EXPECT_NE(garbage.error, QXmlStreamReader::NoError);
    EXPECT_NE(garbage.error, QXmlStreamReader::CustomError);
}

// A look takes the filter its record names, whatever the names and whether
// the filters come before or after the looks; a record that names none
// (older files) gives the first filter, even where a filter has the look's
// name.
TEST_F(XMLProjectReaderTest, ALookTakesTheFilterItsRecordNames)
{
    // The filters carry no numbers, so filter="1" in a look can only mean a position counted from
    // 0: the second filter, "Meadow".
    const char *filters = "<filters>\n<filter name=\"Coral\"/>\n<filter name=\"Meadow\"/>\n</filters>\n";
    // The names are chosen to mislead. Look "Coral" points to filter "Meadow", and look "Meadow"
    // names no filter, so matching by name would give the wrong result for both.
    const char *looks = "<looks>\n<look id=\"1\" name=\"Coral\" filter=\"1\"/>\n"
                        "<look id=\"2\" name=\"Meadow\"/>\n<look id=\"3\" name=\"Dusk\" filter=\"1\"/>\n"
                        "</looks>\n";
    // With the looks first, the filters they refer to have not been read yet, so the reference has
    // to be resolved later than the look itself.
    for (const bool filtersFirst : {true, false}) {
        SCOPED_TRACE(filtersFirst ? "filters first" : "looks first");
        // One operand is made a QByteArray because two plain C strings cannot be added.
        const QByteArray sections = filtersFirst ? QByteArray(filters) + looks : QByteArray(looks) + filters;
        const ReadResult result = read(kDefaultAssets, projectXml(sections));
        ASSERT_EQ(result.error, QXmlStreamReader::NoError) << result.message.toStdString();
        // This name hides the read() function for the rest of the loop body, so the call has to
        // come before it.
        const Project &read = *result.project;
        ASSERT_EQ(read.filters().size(), 2);
        ASSERT_EQ(read.looks().size(), 3);
        EXPECT_EQ(read.looks()[0]->filter(), read.filters()[1]) << "Coral on the filter it names";
        EXPECT_EQ(read.looks()[1]->filter(), read.filters()[0]) << "none named: the first";
        EXPECT_EQ(read.looks()[2]->filter(), read.filters()[1]);
    }
}

// A project document with no sections still gives a usable project: one view, one filter, one
// look, a flat part tree and three render presets. Everything is derived from the assets.
TEST_F(XMLProjectReaderTest, SparseFilesGetTheDefaults)
{
    const ReadResult result = read(kDefaultAssets, projectXml(""));
    ASSERT_EQ(result.error, QXmlStreamReader::NoError);
    Project &project = *result.project;
    ASSERT_EQ(project.views().size(), 1);
    EXPECT_EQ(project.views()[0]->name(), QStringLiteral("View1"));
    EXPECT_EQ(project.views()[0]->identifier(), 1);
    EXPECT_EQ(project.views()[0]->stringIdentifier(), QStringLiteral("View1"));
    EXPECT_EQ(project.currentView(), project.views()[0]);
    ASSERT_EQ(project.filters().size(), 1);
    EXPECT_EQ(project.filters()[0]->name(), QStringLiteral("Default"));
    ASSERT_EQ(project.looks().size(), 1);
    EXPECT_EQ(project.looks()[0]->name(), QStringLiteral("Default"));
    // The default look has a state for each of the two parts in the assets, and so does the
    // working look.
    EXPECT_EQ(project.looks()[0]->partStates().size(), 2);
    EXPECT_EQ(project.looks()[0]->filter(), project.filters()[0]);
    EXPECT_EQ(project.workingLook()->partStates().size(), 2);
    EXPECT_EQ(project.workingLook()->filter(), project.filters()[0]);
    // Without a partTree section both parts hang directly under the root, in the order of the
    // assets.
    EXPECT_EQ(treeDump(project.partTree().data()), QStringLiteral("0(1,2)"));
    ASSERT_EQ(project.renderPresets().size(), 3);
    const QStringList names{"Full Size", "Half Size", "Thumbnail"};
    // The presets come from the project size of 1000 by 600. Half of it is 500 by 300; the
    // thumbnail is 256 wide, and its height 256 * 600 / 1000 = 153.6 is cut to 153.
    const QVector<QSize> sizes{{1000, 600}, {500, 300}, {256, 153}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(project.renderPresets()[i]->name(), names[i]);
        EXPECT_EQ(project.renderPresets()[i]->size(), sizes[i]);
        EXPECT_EQ(project.renderPresets()[i]->fileName(), QStringLiteral("{look}.{format}"));
        EXPECT_EQ(project.renderPresets()[i]->lookSelection(), RenderSettings::eAllLooks);
    }

    // A width of 0 must not divide by zero.
    const ReadResult noWidth
        = read("<?xml version=\"1.0\"?>\n<solum><project creatorVersion=\"2.1\"/></solum>\n", projectXml(""));
    ASSERT_EQ(noWidth.error, QXmlStreamReader::NoError);
    EXPECT_EQ(noWidth.project->size(), QSize(0, 0));
    EXPECT_EQ(noWidth.project->exporterVersion(), QStringLiteral("2.1"));
    // Without a width there is no aspect ratio to scale by, so the thumbnail is a square of 256.
    EXPECT_EQ(noWidth.project->renderPresets()[2]->size(), QSize(256, 256));
}

// Documents in UTF-16 or UTF-32 with Windows line ends, despite their
// UTF-8 declaration, read as the UTF-8 ones do.
TEST_F(XMLProjectReaderTest, WideUnicodeWithWindowsLineEndsReadsLikeUTF8)
{
    // Line ends are changed on the decoded text, before encoding, so the added carriage returns
    // get the full character width of the target encoding.
    const auto wide = [](const QByteArray &utf8, const char *codec) {
        const QString text = QString::fromUtf8(utf8).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        QTextCodec *encoder = QTextCodec::codecForName(codec);
        return encoder->fromUnicode(text); // with its byte-order mark
    };
    const QByteArray project = projectXml("<looks>\n<look id=\"7\" name=\"Sunday\"/>\n</looks>\n");
    // Covers both byte orders of the 16-bit form and one 32-bit form.
    for (const char *codec : {"UTF-16LE", "UTF-16BE", "UTF-32LE"}) {
        SCOPED_TRACE(codec);
        // The codecs named by their byte order write no mark: it is put in front.
        const QByteArray mark = wide("\xEF\xBB\xBF", codec);
        const ReadResult result = read(mark + wide(kDefaultAssets, codec), mark + wide(project, codec));
        ASSERT_EQ(result.error, QXmlStreamReader::NoError) << result.message.toStdString();
        ASSERT_EQ(result.project->parts().size(), 2);
        // The name of the second part shows that reading went on correctly past several Windows
        // line ends and not just through the first line.
        EXPECT_EQ(result.project->parts()[1]->name(), QStringLiteral("Two"));
        EXPECT_EQ(result.project->size(), QSize(1000, 600));
        ASSERT_EQ(result.project->looks().size(), 1);
        EXPECT_EQ(result.project->looks()[0]->name(), QStringLiteral("Sunday"));
    }
}

// Numbers outside a mode's named values are held as they are and written
// back unchanged.
TEST_F(XMLProjectReaderTest, ModesOutsideTheirNamedValuesAreHeldAndWrittenBack)
{
    // Mixes a small number, negative ones and the largest int, across blending and wrapping modes
    // of both set-ups.
    const QByteArray content = "<textures>\n<texture id=\"5\" filename=\"a.png\"/>\n</textures>\n<decals>\n"
                               "<decal id=\"3\" filename=\"d.png\"/>\n</decals>\n"
                               "<materials>\n<material id=\"1\" name=\"M\" textureID=\"5\" decalID=\"3\" "
                               "textureBlendingMode=\"4\" "
                               "decalBlendingMode=\"-7\" decalWrappingModeS=\"5\" decalWrappingModeT=\"-1\" "
                               "textureWrappingModeS=\"2147483647\"/>\n</materials>\n";
    const ReadResult result = read(kDefaultAssets, projectXml(content));
    ASSERT_EQ(result.error, QXmlStreamReader::NoError) << result.message.toStdString();
    const MaterialSP material = result.project->materials().at(0);
    // The values are compared as plain ints because no named value exists to compare them with.
    EXPECT_EQ(int(material->textureSetup()->blendingMode()), 4);
    EXPECT_EQ(int(material->decalSetup()->blendingMode()), -7);
    EXPECT_EQ(int(material->decalSetup()->wrappingModeS()), 5);
    EXPECT_EQ(int(material->decalSetup()->wrappingModeT()), -1);
    EXPECT_EQ(int(material->textureSetup()->wrappingModeS()), 2147483647);

    QByteArray written;
    QBuffer buffer(&written);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    // The writer gets the project that was just read, so a number that had been clamped or
    // replaced on the way in would show in its output.
    XMLProjectWriter(result.project.data()).writeProject(&buffer, false, nullptr);
    // Looking for single attributes keeps the check independent of their order and of the rest of
    // the document.
    for (const char *attribute : {"textureBlendingMode=\"4\"", "decalBlendingMode=\"-7\"", "decalWrappingModeS=\"5\"",
                                  "decalWrappingModeT=\"-1\"", "textureWrappingModeS=\"2147483647\""})
        EXPECT_TRUE(written.contains(attribute)) << attribute;
}

// Gathers the special readings of single attributes: older or alternative spellings, values that
// are left out, and entries that are dropped. One pair of documents holds them all, and the checks
// below follow section by section.
TEST_F(XMLProjectReaderTest, AttributeForms)
{
    const QByteArray content
        = "<textures>\n<texture id=\"5\" filename=\"a.png\" reference=\"y\"/>\n<texture id=\"6\" reference=\"yes\"/>\n"
          "</textures>\n<decals>\n<decal id=\"3\" filename=\"d.png\"/>\n</decals>\n"
          "<materials>\n<material id=\"1\" name=\"M\" textureID=\"5\" textureWrappingModeS=\"7\" "
          "textureWrappingModeT=\"7\" textureTileX=\"2\" decalID=\"3\" decalScale=\"3\"/>\n"
          "<material id=\"2\" name=\"Plain\" r=\"0.5\"/>\n</materials>\n"
          "<filters>\n<filter name=\"F\">\n<effect type=\"vignette\" enabled=\"0\" uRadius=\"0.25\" name=\"x\"/>\n"
          "<effect type=\"no such effect\"/>\n</filter>\n</filters>\n"
          "<looks>\n<look id=\"3\" name=\"L\">\n<lights>\n<light id=\"31\"/>\n</lights>\n</look>\n</looks>\n";
    // Part 1 has only a transparency, part 2 has both transparency and opacity, and the middle
    // meta entry has an empty name.
    const QByteArray assets = kAssetsHead
                              + "<parts>\n<part id=\"1\" transparency=\"0.25\"/>\n<part id=\"2\" transparency=\"0.25\" "
                                "opacity=\"0.5\"/>\n</parts>\n<lights>\n<light id=\"31\"/>\n</lights>\n"
                                "<metas>\n<meta name=\"a\" value=\"1\"/>\n<meta name=\"\" value=\"x\"/>\n"
                                "<meta name=\"b\" value=\"2\"/>\n</metas>\n"
                              + kAssetsTail;
    const ReadResult result = read(assets, projectXml(content));
    ASSERT_EQ(result.error, QXmlStreamReader::NoError) << result.message.toStdString();
    Project &project = *result.project;
    // Transparency is the reverse of opacity, so 0.25 gives 1 - 0.25 = 0.75. Where both are
    // present, as on the second part, opacity decides.
    EXPECT_FLOAT_EQ(project.parts()[0]->opacity(), 0.75f);
    EXPECT_FLOAT_EQ(project.parts()[1]->opacity(), 0.5f);
    // The entry with the empty name is dropped and the ones around it are kept.
    EXPECT_EQ(project.metadata().keys(), QStringList({"a", "b"}));

    // The list starts with the null texture, numbered 0. Textures keep their numbers, and decal 3
    // joins the same list as 3 + 100 = 103, so indexes below are one higher than the order in the
    // file.
    EXPECT_EQ(identifiers(project.textures()), QStringList({"0", "5", "6", "103"}));
    // Of the two spellings tried, "y" marks a texture as referenced and "yes" does not.
    EXPECT_TRUE(project.textures()[1]->isReferenced());
    EXPECT_FALSE(project.textures()[2]->isReferenced());
    const MaterialSP material = project.materials()[0];
    EXPECT_EQ(material->textureSetup()->wrappingModeS(), TextureSetup::WrappingMode(7));
    EXPECT_EQ(material->textureSetup()->wrappingModeT(), TextureSetup::WrappingMirroredRepeat);
    // Only the X tiling is given; the missing Y stays at 1.
    EXPECT_EQ(material->textureSetup()->scale(), QVector2D(2, 1));
    // The material names decal 3 by its file number, and the reader finds it under 103.
    EXPECT_EQ(material->decalSetup()->texture()->identifier(), 103);
    // A single decalScale applies to both axes.
    EXPECT_EQ(material->decalSetup()->scale(), QVector2D(3, 3));
    // Without set-up attributes a set-up reads its defaults.
    const TextureSetupSP plain = project.materials()[1]->textureSetup();
    EXPECT_FALSE(plain->texture());
    EXPECT_EQ(plain->blendingMode(), TextureSetup::BlendingMultiplied);
    EXPECT_EQ(plain->wrappingModeT(), TextureSetup::WrappingRepeat);
    EXPECT_TRUE(plain->unpremultiplied());
    EXPECT_EQ(plain->tint(), QColor(Qt::white));
    // Only r is given; the missing g and b read as 0.
    EXPECT_EQ(project.materials()[1]->color(), QColor::fromRgbF(0.5, 0, 0));

    // The effect of an unknown type is left out without an error, so only the vignette remains.
    ASSERT_EQ(project.filters()[0]->effects().size(), 1);
    const EffectSP effect = project.filters()[0]->effects()[0];
    EXPECT_FALSE(effect->isEnabled());
    // Effect values are held as the text from the file: the property is the string "0.25" and not
    // a number. The qualified call picks the property() of Object.
    EXPECT_EQ(effect->Object::property(QStringLiteral("uRadius")), QVariant(QStringLiteral("0.25")));
    EXPECT_EQ(effect->Object::property(QStringLiteral("type")), QVariant(QStringLiteral("vignette")));

    const LightStateSP state = project.looks()[0]->lightStates()[0];
    // A light state with no attributes is black at full intensity.
    EXPECT_EQ(state->color(), QColor(Qt::black));
    EXPECT_FLOAT_EQ(state->intensity(), 1.0f);
}

// Whole numbers in any form Qt reads, and the ones it refuses reading as 0,
// as the files written so far were read.
TEST_F(XMLProjectReaderTest, WholeNumbersReadInEveryForm)
{
    // Spaces around a number, a plus sign and leading zeros are accepted. Fractions, trailing
    // letters, hexadecimal and values beyond the int range give 0, so 2147483648 does not wrap
    // round to a negative number. The smallest int is written as a subtraction because 2147483648
    // alone does not fit an int.
    const struct
    {
        const char *text;
        int value;
    } cases[] = {{"12", 12},
                 {"007", 7},
                 {"-3", -3},
                 {"+4", 4},
                 {" 5 ", 5},
                 {"999999999", 999999999},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"2147483648", 0},
                 {"1.5", 0},
                 {"-", 0},
                 {"12a", 0},
                 {"0x10", 0}};
    for (const auto &form : cases) {
        // Names the text under test in a failure, since all forms share the same assertions.
        SCOPED_TRACE(form.text);
        const QByteArray text(form.text);
        const QByteArray assets = kAssetsHead + "<parts>\n<part id=\"1\" textureProjectionTypeIndex=\"" + text
                                  + "\"/>\n</parts>\n" + kAssetsTail;
        // The state's mute flag and the part's number come from the same text.
        const QByteArray project = projectXml("<looks>\n<look id=\"3\" name=\"L\">\n<parts>\n<part id=\"1\" mute=\""
                                              + text + "\"/>\n</parts>\n</look>\n</looks>\n");
        const ReadResult result = read(assets, project);
        // A refused number is not an error: the part and its state are still read, only with 0 in
        // that attribute.
        ASSERT_EQ(result.error, QXmlStreamReader::NoError) << result.message.toStdString();
        EXPECT_EQ(result.project->parts()[0]->textureProjectionTypeIndex(), form.value);
        ASSERT_EQ(result.project->looks().size(), 1);
        ASSERT_EQ(result.project->looks()[0]->partStates().size(), 1);
        // The flag is set for any number other than 0, so "-3" mutes the part, while a refused
        // form such as "12a" leaves it unmuted.
        EXPECT_EQ(result.project->looks()[0]->partStates()[0]->isMute(), form.value != 0);
    }
}

// Tree entries refer to parts, groups and lights by number. Those that cannot be placed are logged
// and left out, and the rest of the tree is kept.
TEST_F(XMLProjectReaderTest, TreesResolveAgainstWhatWasRead)
{
    HueloomTest::LogRecorder log("IO.Solum.Project.Reader");
    // Light-tree groups without light groups become light groups of every look.
    const QByteArray content
        = "<partGroups>\n<part id=\"5\" name=\"Outer\"/>\n<part id=\"6\" name=\"Inner\"/>\n</partGroups>\n"
          "<partTree><group id=\"5\"><group id=\"6\"><group id=\"5\"/><item id=\"2\"/></group></group>"
          "<item id=\"9\"/></partTree>\n"
          "<lightTree><group name=\"Key\" visible=\"false\"><item id=\"31\"/><item id=\"77\"/>"
          "</group></lightTree>\n"
          "<looks>\n<look id=\"1\" name=\"L\"/>\n</looks>\n";
    const ReadResult result = read(kDefaultAssets, projectXml(content));
    ASSERT_EQ(result.error, QXmlStreamReader::NoError) << result.message.toStdString();
    Project &project = *result.project;
    // A group placed inside itself is passed over like a missing one.
    EXPECT_EQ(treeDump(project.partTree().data()), QStringLiteral("0(5(6(2)))"));
    // No lightGroups section exists in the document, so this group was made from the tree's "Key"
    // node. The node has no id, which leaves the group's identifier at 0.
    ASSERT_EQ(project.lightGroups().size(), 1);
    const LightSP group = project.lightGroups()[0];
    EXPECT_EQ(group->name(), QStringLiteral("Key"));
    EXPECT_EQ(group->identifier(), 0);
    EXPECT_EQ(project.lightTree()->children()[0]->group(), group);
    EXPECT_TRUE(project.lightTree()->children()[0]->visible());
    // Light 31 is kept, and item 77, which matches no light, is left out.
    EXPECT_EQ(project.lightTree()->children()[0]->children().size(), 1);
    // The new group needs a state in the working look as well as in the look from the file.
    for (const LookSP &look : {project.looks()[0], project.workingLook()}) {
        ASSERT_EQ(look->lightGroupStates().size(), 1);
        EXPECT_EQ(look->lightGroupStates()[0]->light(), group);
    }
    const QStringList errors = log.messages(log4cplus::ERROR_LOG_LEVEL);
    // The order follows the reading: first the part tree's group 5 nested in itself and its item
    // 9, then item 77 from the light tree. The log names the function, which differs between the
    // part tree and the other trees.
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].startsWith("Hueloom::Solum::XMLProjectReader::readTree():"));
    EXPECT_TRUE(errors[0].endsWith(": Error in the project.xml file! Group with id 5 doesn't exist!"));
    EXPECT_TRUE(errors[1].endsWith(": Error in the project.xml file! Item with id 9 doesn't exist!"));
    EXPECT_TRUE(errors[2].startsWith("Hueloom::Solum::XMLProjectReader::readTreeGroup():"));
    EXPECT_TRUE(errors[2].endsWith(": Error in the project.xml file! Item with id 77 doesn't exist!"));

    // Only group nodes take a group object.
    LightTreeNode item(project.lights()[0], nullptr);
    item.setGroup(group);
    EXPECT_FALSE(item.group());
}

// Follows a duplicated material from an otherwise material-free project through writing and
// reading, and checks that the look's part still points to it.
TEST_F(XMLProjectReaderTest, ADuplicateIntoAProjectWithoutMaterialsStaysOnItsLook)
{
    ProjectSP project(new Project());
    PartSP part(new Part(project.data()));
    part->setIdentifier(1);
    part->setName(QStringLiteral("Body"));
    // The part has to be both in the tree and in the project's part list; the two are set
    // separately.
    part->insertToParent(project->partTree().data(), -1);
    project->setParts({part});
    MaterialSP source(new Material());
    source->setIdentifier(7);
    source->setName(QStringLiteral("Red"));
    const MaterialSP copy = source->duplicate(project.data(), QStringLiteral("%1 copy"));
    // The copy needs a number of its own, even though the project has no materials yet to count
    // from.
    EXPECT_NE(copy->identifier(), 0);
    project->setMaterials({copy});
    LookSP look(new Look(project.data()));
    look->setIdentifier(1);
    look->setName(QStringLiteral("Look"));
    // The look takes its states from the project's parts, so this has to follow setParts(). The
    // next line relies on a first state being there.
    look->initFromProject();
    look->partStates()[0]->setMaterial(copy);
    project->setLooks({look});

    const ReadResult result = read(writeAssetsXml(*project), writeProjectXml(*project));
    ASSERT_EQ(result.error, QXmlStreamReader::NoError) << result.message.toStdString();
    ASSERT_EQ(result.project->materials().size(), 1);
    ASSERT_EQ(result.project->looks().size(), 1);
    ASSERT_EQ(result.project->looks()[0]->partStates().size(), 1);
    // Both sides come from the project that was read, so this checks the link between its own
    // objects and not just equal names.
    EXPECT_EQ(result.project->looks()[0]->partStates()[0]->material(), result.project->materials()[0]);
}

TEST_F(XMLProjectReaderTest, SingleLookOfAStream)
{
    // The look's parts and lights come from the given project; materials
    // resolve only against what this reader read itself.
    RichProject fixture;
    // The reader is first built on an unrelated project, because its constructor needs documents
    // to read. That reading has to succeed before the reader is used again.
    ProjectSP other(new Project());
    XMLProjectReader reader(other, kDefaultAssets, projectXml(""));
    ASSERT_EQ(reader.error(), QXmlStreamReader::NoError);
    // The unknown element in front shows that skipping also works when a look is read on its own.
    QByteArray lookXml = "<look id=\"8\" name=\"Dusk\"><unknown/><parts><part id=\"2\" mute=\"1\"/></parts>"
                         "<lights><light id=\"31\" intensity=\"0.5\"/></lights></look>";
    QBuffer device(&lookXml);
    device.open(QIODevice::ReadOnly);
    // Setting a device returns the XML reader to its starting state, so the single look is parsed
    // as a new document.
    reader.setDevice(&device);
    LookSP look(new Look(fixture.project.data()));
    // The look is filled in place. Part 2 and light 31 are looked up in the project passed here,
    // not in the one the reader was built with.
    reader.readSingleLook(fixture.project, look);
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(look->identifier(), 8);
    EXPECT_EQ(look->name(), QStringLiteral("Dusk"));
    // Only the part listed in the XML gets a state, although the fixture's project has more parts.
    ASSERT_EQ(look->partStates().size(), 1);
    EXPECT_EQ(look->partStates()[0]->part(), fixture.parts[1]);
    EXPECT_TRUE(look->partStates()[0]->isMute());
    ASSERT_EQ(look->lightStates().size(), 1);
    EXPECT_FLOAT_EQ(look->lightStates()[0]->intensity(), 0.5f);
    // The look names no filter, so it takes the first filter of the project passed in.
    EXPECT_EQ(look->filter(), fixture.filter);
}

// A filter removed while looks use it moves them to the first filter left:
// the session shows what the file then holds and reopens with.
TEST_F(XMLProjectReaderTest, RemovingALooksFilterMovesItToTheFilterItIsSavedWith)
{
    RichProject fixture;
    Project &p = *fixture.project;
    FilterSP dusk(new Filter());
    dusk->setName(QStringLiteral("Dusk"));
    FilterSP meadow(new Filter());
    meadow->setName(QStringLiteral("Meadow"));
    // At this point the order is the fixture's filter, "Dusk", "Meadow". The looks are then spread
    // over the two new filters so that one of them is removed while in use and the other is kept.
    p.setFilters({fixture.filter, dusk, meadow});
    p.looks()[1]->setFilter(dusk);
    p.workingLook()->setFilter(dusk);
    p.looks()[0]->setFilter(meadow);

    // Drops "Dusk" and also changes the order, so "Meadow" moves from position 2 to 0. A look that
    // held on to a position instead of the filter itself would now be wrong.
    p.setFilters({meadow, fixture.filter});
    EXPECT_EQ(p.looks()[1]->filter(), meadow) << "the removed filter's look";
    // The working look is not in looks(), so it is checked separately: it has to move along with
    // the others.
    EXPECT_EQ(p.workingLook()->filter(), meadow);
    EXPECT_EQ(p.looks()[0]->filter(), meadow) << "a kept filter stays";

    // Looks refer to filters by position in the file, so the positions written must be those of
    // the new order for the looks to come back on the right filter.
    const ReadResult reopened = read(writeAssetsXml(p), writeProjectXml(p));
    ASSERT_EQ(reopened.error, QXmlStreamReader::NoError) << reopened.message.toStdString();
    ASSERT_EQ(reopened.project->looks().size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(reopened.project->looks()[i]->filter());
        // The reopened project has filter objects of its own, so names are compared. The check
        // above stops the test before a missing filter could be dereferenced.
        EXPECT_EQ(reopened.project->looks()[i]->filter()->name(), p.looks()[i]->filter()->name());
    }
}
