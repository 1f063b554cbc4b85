/*
 * Runs the project writer on sample projects and checks the XML it produces, both the project
 * document and the assets document. Apart from one byte-for-byte comparison for an empty project,
 * output is parsed back into a flat list of elements, each tagged with its slash-separated path,
 * and the tests filter that list by path or by parent. Attribute names are compared as ordered
 * lists, so reordering, adding or dropping an attribute fails a test just as a wrong value does.
 * Progress is checked by summing the steps reported to a listener and comparing the sum with the
 * writer's own forecast.
 */
#include "ProjectXmlFixture.h"

#include "base/IProgressListener.h"
#include "base/Settings.h"

#include "LibraryTestEnvironment.h"
#include "TextConversion.h"
#include "ValueConversion.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace ProjectXmlTest;

namespace {

// One start tag, detached from the tree: nesting survives only in the path, so siblings with the
// same name share a path and are told apart by their position in the list.
struct Element
{
    QString path;
    QXmlStreamAttributes attributes;
    // A missing attribute and an empty one both come back as an empty string here. Tests that care
    // about absence use hasAttribute or compare attributeNames instead.
    QString attribute(const char *name) const { return attributes.value(QLatin1String(name)).toString(); }
    // Keeps the order in which the attributes stand in the tag, which is what lets the tests pin
    // the writer's attribute order.
    QStringList attributeNames() const
    {
        QStringList names;
        for (const QXmlStreamAttribute &attribute : attributes)
            names << attribute.name().toString();
        return names;
    }
};

// Every element of a document with its path from the root, in document order.
QVector<Element> elements(const QByteArray &xml)
{
    QVector<Element> result;
    // Works as a stack of the open elements. An empty tag such as <lights/> is reported by the
    // reader as a start followed by an end, so it is pushed and popped like the others.
    QStringList path;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // The name is only a view into the reader's own data, so it is copied before the next
            // read. The push has to come before the join, since an element's path includes its own
            // name.
            path << reader.name().toString();
            result.append({path.join(QLatin1Char('/')), reader.attributes()});
        } else if (reader.isEndElement()) {
            path.removeLast();
        }
    }
    // Malformed XML also ends the loop, because atEnd() turns true on an error. This check
    // separates that from a normal end; it does not stop the test, so the caller still gets the
    // elements read so far.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return result;
}

// Matches the whole path and keeps document order, but does not separate parents: asking for
// solum/project/looks/look/parts/part returns the parts of the first look, then those of the
// second, in one run.
QVector<Element> withPath(const QVector<Element> &all, const QString &path)
{
    QVector<Element> result;
    for (const Element &element : all) {
        if (element.path == path)
            result.append(element);
    }
    return result;
}

// Names of the direct children, with repeats kept, so a list such as group, group also fixes their
// number. If several elements share the parent path, their children are merged.
QStringList childNames(const QVector<Element> &all, const QString &parent)
{
    QStringList names;
    for (const Element &element : all) {
        // The added slash keeps a parent ending in "part" from matching "partTree". The second
        // test drops deeper levels: below solum/project, "looks" passes while "looks/look" still
        // holds a slash and is skipped.
        if (element.path.startsWith(parent + QLatin1Char('/')) && !element.path.mid(parent.size() + 1).contains('/'))
            names << element.path.mid(parent.size() + 1);
    }
    return names;
}

// Adds up the step amounts and ignores the absolute progress value and the maximum, so the sum
// shows how much work was reported, whichever of the two calls reported it. It never asks for
// cancellation.
class CountingListener : public Hueloom::IProgressListener
{
public:
    bool isCancelled() override { return false; }
    void setMaximum(int) override { }
    void setModal(bool) override { }
    void setCancellable(bool) override { }
    void setProgress(int, int step) override { steps += step; }
    void advance(int step) override { steps += step; }
    int steps = 0;
};

class XMLProjectWriterTest : public ::testing::Test
{
protected:
    // The settings are redirected into the temporary directory before the singleton is created, so
    // that the singleton starts out with the isolated location already in place.
    void SetUp() override
    {
        LibraryTest::useIsolatedSettings(m_dir, QStringLiteral("XMLProjectWriterTest"));
        Settings::CreateSingleton();
    }
    void TearDown() override { Settings::DestroySingleton(); }

    // As a fixture member it is built before SetUp and destroyed after TearDown, so the directory
    // exists for the singleton's whole life.
    QTemporaryDir m_dir;
};

} // namespace

// A plain TEST without the fixture: these conversions are called with no Settings singleton set up
// by this test.
TEST(XMLProjectWriterTextTest, NumberAndColourForms)
{
    // The expected texts follow six significant digits with a switch to exponent form at both
    // ends: 100000 stays plain but 1e6 becomes 1e+06, and 0.0001 stays plain but 1e-05 does not.
    // 1234567 loses its last digit and is written as 1.23457e+06.
    const struct
    {
        double value;
        const char *text;
    } numbers[]
        = {{0.5, "0.5"},   {1e-05, "1e-05"},   {1234567, "1.23457e+06"}, {1.0 / 3.0, "0.333333"}, {100000, "100000"},
           {1e6, "1e+06"}, {0.0001, "0.0001"}, {-2.25, "-2.25"},         {0.75f, "0.75"},         {0, "0"}};
    for (const auto &number : numbers)
        EXPECT_EQ(XMLProjectWriter::floatToString(number.value), QString::fromLatin1(number.text)) << number.text;
    // Colour channels are rounded more coarsely than other numbers: 128/255 is about 0.50196 and
    // comes out as 0.502, where six digits would give 0.501961. Trailing zeros are dropped, so the
    // end values are 0 and 1.
    EXPECT_EQ(XMLProjectWriter::colorChannelToString(QColor(128, 0, 255).redF()), QStringLiteral("0.502"));
    EXPECT_EQ(XMLProjectWriter::colorChannelToString(QColor(128, 0, 255).greenF()), QStringLiteral("0"));
    EXPECT_EQ(XMLProjectWriter::colorChannelToString(QColor(128, 0, 255).blueF()), QStringLiteral("1"));

    // Typed values go through the property layer's text forms.
    EXPECT_EQ(XMLProjectWriter::variantToXmlString(QVariant::fromValue(QVector3D(1, 2.5f, 3))),
              Oberline::PropertyUI::QVector3D_toString(QVector3D(1, 2.5f, 3)));
    EXPECT_EQ(XMLProjectWriter::variantToXmlString(QVariant::fromValue(QSize(4, 5))),
              Oberline::PropertyUI::QSize_toString(QSize(4, 5)));
    EXPECT_EQ(XMLProjectWriter::variantToXmlString(QVariant::fromValue(QColor(Qt::red))),
              Oberline::PropertyUI::QColor_toString(QColor(Qt::red)));
    EXPECT_EQ(XMLProjectWriter::variantToXmlString(QVariant::fromValue(QMatrix3x3())),
              Oberline::PropertyUI::QMatrix3x3_toString(QMatrix3x3()));
    // An integer is written as its plain decimal text.
    EXPECT_EQ(XMLProjectWriter::variantToXmlString(42), QStringLiteral("42"));
}

TEST_F(XMLProjectWriterTest, EmptyProjectWritesPathTreeAndWorkingLookOnly)
{
    Project project;
    // Emptying the list removes even texture 0, which is why the expected document has no textures
    // element.
    project.setTextures({});
    // The forecast is one lower than the steps heard below: the working look reports a step when
    // written but is not part of the count, so 3 here becomes 4 there.
    EXPECT_EQ(XMLProjectWriter(&project).calculateProgressSteps(false, false), 3);
    CountingListener listener;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    XMLProjectWriter(&project).writeProject(&buffer, false, &listener);
    // Compares the raw text, so the tab indentation, the self-closed empty tags and the final
    // newline are fixed too. Most sections vanish when empty, but partTree, looks and the four
    // containers inside a look are written regardless.
    EXPECT_EQ(QString::fromUtf8(buffer.data()), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                               "<solum>\n"
                                                               "\t<project path=\"\">\n"
                                                               "\t\t<partTree/>\n"
                                                               "\t\t<looks>\n"
                                                               "\t\t\t<look id=\"0\" name=\"_working_\">\n"
                                                               "\t\t\t\t<parts/>\n"
                                                               "\t\t\t\t<partGroups/>\n"
                                                               "\t\t\t\t<lights/>\n"
                                                               "\t\t\t\t<lightGroups/>\n"
                                                               "\t\t\t</look>\n"
                                                               "\t\t</looks>\n"
                                                               "\t</project>\n"
                                                               "</solum>\n"));
    // path, the working look, looks, the document.
    EXPECT_EQ(listener.steps, 4);

    // A fresh project's texture 0 is listed by nobody.
    Project fresh;
    // Here the project still holds texture 0, so the textures element appears although nothing is
    // listed in it. The section depends on the project's list, not on how many entries survive.
    const QVector<Element> all = elements(writeProjectXml(fresh));
    EXPECT_EQ(childNames(all, QStringLiteral("solum/project")),
              QStringList({QStringLiteral("textures"), QStringLiteral("partTree"), QStringLiteral("looks")}));
    EXPECT_TRUE(withPath(all, QStringLiteral("solum/project/textures/texture")).isEmpty());
}

TEST_F(XMLProjectWriterTest, ProjectSectionsInOrderWithTheirAttributes)
{
    RichProject fixture;
    const QVector<Element> all = elements(writeProjectXml(*fixture.project));
    EXPECT_EQ(childNames(all, QStringLiteral("solum/project")),
              QStringList({"textures", "swatches", "materials", "materialTree", "partGroups", "partTree", "lightGroups",
                           "lightTree", "filters", "looks", "lookTree", "rules"}));

    const QVector<Element> textures = withPath(all, QStringLiteral("solum/project/textures/texture"));
    // The size checks are assertions because the indexing after them would run past the end of a
    // shorter list.
    ASSERT_EQ(textures.size(), 2); // texture 0 is left out
    EXPECT_EQ(textures[0].attributeNames(),
              QStringList({"id", "name", "ident", "generatedFrom", "filename", "fullFilepath", "reference"}));
    EXPECT_EQ(textures[0].attribute("reference"), QStringLiteral("N"));
    EXPECT_EQ(textures[1].attribute("reference"), QStringLiteral("Y"));
    EXPECT_EQ(textures[1].attribute("fullFilepath"), QStringLiteral("/images/logo.png"));

    const QVector<Element> swatches = withPath(all, QStringLiteral("solum/project/swatches/swatch"));
    ASSERT_EQ(swatches.size(), 1);
    EXPECT_EQ(swatches[0].attributeNames(), QStringList({"id", "name", "r", "g", "b"}));
    EXPECT_EQ(swatches[0].attribute("g"), QStringLiteral("0.2"));

    const QVector<Element> materials = withPath(all, QStringLiteral("solum/project/materials/material"));
    ASSERT_EQ(materials.size(), 2);
    const Element &red = materials[0];
    // The fixture's diffuse value goes through the six-digit form, so precision beyond that is not
    // kept in the file.
    EXPECT_EQ(red.attribute("diffuse"), QStringLiteral("1.23457e+06"));
    EXPECT_EQ(red.attribute("reflectivity"), QStringLiteral("0.5"));
    EXPECT_EQ(red.attribute("textureID"), QStringLiteral("5"));
    EXPECT_EQ(red.attribute("textureBlendingMode"), QStringLiteral("2"));
    // Flags have several spellings in this document: 1 or 0 here, Y or N for a texture's
    // reference, and true or false for an effect's isEnabled. They are not interchangeable in the
    // expected values.
    EXPECT_EQ(red.attribute("textureInvert"), QStringLiteral("1"));
    EXPECT_EQ(red.attribute("textureUnpremultiplied"), QStringLiteral("1"));
    EXPECT_EQ(red.attribute("textureTintG"), QStringLiteral("0.25"));
    EXPECT_EQ(red.attribute("textureTranslateY"), QStringLiteral("-0.5"));
    EXPECT_EQ(red.attribute("textureWrappingModeS"), QStringLiteral("2"));
    EXPECT_EQ(red.attribute("decalID"), QStringLiteral("6"));
    EXPECT_EQ(red.attribute("decalInvert"), QStringLiteral("0"));
    EXPECT_EQ(red.attribute("decalUnpremultiplied"), QStringLiteral("0"));
    // References that are not set are left out rather than written as an empty or zero id.
    EXPECT_FALSE(red.attributes.hasAttribute(QStringLiteral("swatchID")));
    EXPECT_FALSE(red.attributes.hasAttribute(QStringLiteral("clonedFromID")));
    const Element &blue = materials[1];
    // Without a texture a set-up writes nothing at all.
    EXPECT_EQ(blue.attributeNames(), QStringList({"id", "name", "ident", "generatedFrom", "clonedFromID", "r", "g", "b",
                                                  "overrideReflectivity", "swatchID", "swatchEditable"}));
    EXPECT_EQ(blue.attribute("swatchID"), QStringLiteral("4"));

    const QVector<Element> groups = withPath(all, QStringLiteral("solum/project/partGroups/part"));
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].attribute("collapsed"), QStringLiteral("1"));
    // The collapsed flag is written only when set, so an expanded group has no such attribute
    // instead of a 0.
    EXPECT_FALSE(groups[1].attributes.hasAttribute(QStringLiteral("collapsed")));
    EXPECT_EQ(withPath(all, QStringLiteral("solum/project/partGroups/part/metas/meta")).size(), 1);

    EXPECT_EQ(childNames(all, QStringLiteral("solum/project/partTree")), QStringList({"group", "group"}));
    const QVector<Element> treeItems = withPath(all, QStringLiteral("solum/project/partTree/group/item"));
    // The three items are counted over both groups together.
    ASSERT_EQ(treeItems.size(), 3);
    EXPECT_EQ(withPath(all, QStringLiteral("solum/project/partTree/group"))[0].attributeNames(),
              QStringList({"name", "id"}));

    const QVector<Element> lightTree = withPath(all, QStringLiteral("solum/project/lightTree/group"));
    ASSERT_EQ(lightTree.size(), 1);
    // The trees differ in their group attributes: part groups carry name and id, light groups add
    // visible between the two, and look groups have name and visible but no id.
    EXPECT_EQ(lightTree[0].attributeNames(), QStringList({"name", "visible", "id"}));
    EXPECT_EQ(lightTree[0].attribute("id"), QStringLiteral("30"));
    const QVector<Element> lookGroups = withPath(all, QStringLiteral("solum/project/lookTree/group"));
    ASSERT_EQ(lookGroups.size(), 2);
    EXPECT_EQ(lookGroups[0].attributeNames(), QStringList({"name", "visible"}));
    EXPECT_EQ(lookGroups[0].attribute("visible"), QStringLiteral("0"));

    const QVector<Element> effects = withPath(all, QStringLiteral("solum/project/filters/filter/effect"));
    ASSERT_EQ(effects.size(), 2);
    QStringList expectedNames;
    // The expected names are taken from the live effect, so the test follows its property list:
    // one attribute per property in the same order, with type appended last.
    for (const auto *property : fixture.filter->effects()[0]->properties())
        expectedNames << property->internalName();
    expectedNames << QStringLiteral("type");
    EXPECT_EQ(effects[0].attributeNames(), expectedNames);
    EXPECT_EQ(effects[0].attribute("isEnabled"), QStringLiteral("false"));
    // Plain numbers of an effect keep the variant's own text form.
    EXPECT_EQ(effects[0].attribute("uRadius"), QVariant(0.3f).toString());
    EXPECT_EQ(effects[0].attribute("type"), QStringLiteral("vignette"));

    const QVector<Element> looks = withPath(all, QStringLiteral("solum/project/looks/look"));
    ASSERT_EQ(looks.size(), 3);
    EXPECT_EQ(looks[0].attribute("name"), QStringLiteral("_working_"));
    const QVector<Element> partStates = withPath(all, QStringLiteral("solum/project/looks/look/parts/part"));
    // Nine entries cover all three looks in sequence. At three parts a look, index 3 is the first
    // part of the second look, right after the working look's entries. The next two checks show
    // that materialID and mute appear only on the states that have them.
    ASSERT_EQ(partStates.size(), 9);
    EXPECT_EQ(partStates[3].attributeNames(), QStringList({"id", "materialID", "generatedFrom"}));
    EXPECT_EQ(partStates[4].attributeNames(), QStringList({"id", "mute", "generatedFrom"}));
    const QVector<Element> lightStates = withPath(all, QStringLiteral("solum/project/looks/look/lights/light"));
    // The same layout with two lights a look: index 2 is the first light of the second look.
    ASSERT_EQ(lightStates.size(), 6);
    EXPECT_EQ(lightStates[2].attributeNames(), QStringList({"id", "intensity", "r", "g", "b", "generatedFrom"}));
    EXPECT_EQ(lightStates[2].attribute("intensity"), QStringLiteral("0.75"));

    // Rules only where there is something to record.
    EXPECT_EQ(childNames(all, QStringLiteral("solum/project/rules")),
              QStringList({"part", "part", "partGroup", "light"}));
    const QVector<Element> rules = withPath(all, QStringLiteral("solum/project/rules/part"));
    EXPECT_EQ(rules[0].attribute("partID"), QStringLiteral("1"));
    EXPECT_EQ(rules[1].attributeNames(), QStringList({"partID", "locked"}));
    EXPECT_EQ(withPath(all, QStringLiteral("solum/project/rules/part/materialChoice")).size(), 2);
    EXPECT_EQ(withPath(all, QStringLiteral("solum/project/rules/light"))[0].attribute("lightID"), QStringLiteral("32"));
}

TEST_F(XMLProjectWriterTest, AssetsDocument)
{
    RichProject fixture;
    const QVector<Element> all = elements(writeAssetsXml(*fixture.project));
    const QVector<Element> project = withPath(all, QStringLiteral("solum/project"));
    ASSERT_EQ(project.size(), 1);
    EXPECT_EQ(
        project[0].attributeNames(),
        QStringList({"name", "creator", "creatorVersion", "creationDate", "exporter", "exportedFrom", "exporterVersion",
                     "pxqName", "width", "height", "reflectionsEnabled", "texturesEnabled", "locked", "maxDepth"}));
    EXPECT_EQ(project[0].attribute("reflectionsEnabled"), QStringLiteral("0"));
    EXPECT_EQ(project[0].attribute("texturesEnabled"), QStringLiteral("1"));
    EXPECT_EQ(project[0].attribute("maxDepth"), QStringLiteral("12.5"));
    EXPECT_EQ(childNames(all, QStringLiteral("solum/project")), QStringList({"metas", "views", "parts", "lights"}));

    // Metadata in ascending key order, typed values in the property layer's form.
    const QVector<Element> metas = withPath(all, QStringLiteral("solum/project/metas/meta"));
    ASSERT_EQ(metas.size(), 2);
    EXPECT_EQ(metas[0].attribute("name"), QStringLiteral("alpha"));
    EXPECT_EQ(metas[0].attribute("value"), Oberline::PropertyUI::QVector3D_toString(QVector3D(1, 2, 3)));
    EXPECT_EQ(metas[1].attribute("name"), QStringLiteral("zeta"));

    const QVector<Element> views = withPath(all, QStringLiteral("solum/project/views/view"));
    ASSERT_EQ(views.size(), 2);
    EXPECT_EQ(views[1].attributeNames(), QStringList({"id", "name", "startFrame", "endFrame"}));
    EXPECT_EQ(views[1].attribute("endFrame"), QStringLiteral("40"));

    const QVector<Element> parts = withPath(all, QStringLiteral("solum/project/parts/part"));
    ASSERT_EQ(parts.size(), 3);
    // Four attributes open every part; what follows varies, since optional settings are written
    // only where they apply. The three parts each carry different ones, so these exact lists also
    // prove that the rest are left out.
    EXPECT_EQ(parts[0].attributeNames(),
              QStringList({"id", "name", "ident", "generatedFrom", "textureRotate", "textureScale"}));
    EXPECT_EQ(parts[0].attribute("textureRotate"), QStringLiteral("1e-05"));
    EXPECT_EQ(parts[1].attributeNames(), QStringList({"id", "name", "ident", "generatedFrom", "transparency", "hidden",
                                                      "textureTileX", "textureTileY"}));
    EXPECT_EQ(parts[1].attribute("transparency"), QStringLiteral("0.75"));
    EXPECT_EQ(parts[2].attributeNames(), QStringList({"id", "name", "ident", "generatedFrom", "locked",
                                                      "textureProjectionTypeIndex", "textureUVMapName"}));
    EXPECT_EQ(withPath(all, QStringLiteral("solum/project/parts/part/metas/meta")).size(), 2);

    const QVector<Element> lights = withPath(all, QStringLiteral("solum/project/lights/light"));
    ASSERT_EQ(lights.size(), 2);
    EXPECT_EQ(lights[1].attributeNames(),
              QStringList({"id", "name", "ident", "generatedFrom", "groupIdents", "locked"}));
}

TEST_F(XMLProjectWriterTest, OnlyLooksAndTheExportVariant)
{
    RichProject fixture;
    Project &project = *fixture.project;
    // Naming one look does not drop the working look: it still comes first with id 0, followed by
    // the chosen one.
    QVector<Element> looks
        = withPath(elements(writeProjectXml(project, {fixture.looks[1]})), QStringLiteral("solum/project/looks/look"));
    ASSERT_EQ(looks.size(), 2);
    EXPECT_EQ(looks[0].attribute("id"), QStringLiteral("0"));
    EXPECT_EQ(looks[1].attribute("name"), QStringLiteral("Evening"));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The export variant writes just the looks and materials it is handed. One look comes out
    // instead of two, as the working look is not added, and no textures section appears. It also
    // runs without a listener.
    XMLProjectWriterSlx(&project).writeProject(&buffer, false, nullptr, {fixture.looks[0]}, {fixture.materials[1]}, {});
    const QVector<Element> all = elements(buffer.data());
    EXPECT_FALSE(childNames(all, QStringLiteral("solum/project")).contains(QStringLiteral("textures")));
    looks = withPath(all, QStringLiteral("solum/project/looks/look"));
    ASSERT_EQ(looks.size(), 1);
    EXPECT_EQ(looks[0].attribute("name"), QStringLiteral("Original"));
    const QVector<Element> materials = withPath(all, QStringLiteral("solum/project/materials/material"));
    ASSERT_EQ(materials.size(), 1);
    EXPECT_EQ(materials[0].attribute("b"), QStringLiteral("0.3"));

    // The "assets" section carries the Assets.xml project element.
    buffer.close();
    // QBuffer ignores setData while open, hence the close first. Opening with WriteOnly alone does
    // not clear old bytes, so without this reset the end of the previous document could remain
    // behind a shorter new one.
    buffer.setData(QByteArray());
    buffer.open(QIODevice::WriteOnly);
    XMLProjectWriter(&project).writeProject(&buffer, true, nullptr);
    const QVector<Element> withAssets = elements(buffer.data());
    // value(0) yields an empty string for an empty list, so a missing section shows up as a failed
    // comparison and not as an out-of-range access.
    EXPECT_EQ(childNames(withAssets, QStringLiteral("solum/project")).value(0), QStringLiteral("assets"));
    EXPECT_EQ(withPath(withAssets, QStringLiteral("solum/project/assets/project/parts/part")).size(), 3);
}

TEST_F(XMLProjectWriterTest, ProgressStepsMatchTheCount)
{
    RichProject fixture;
    Project &project = *fixture.project;
    // The same writer and listener serve both documents, so the steps add up over the two calls
    // and the second document would reveal state left over from the first.
    XMLProjectWriter writer(&project);
    CountingListener listener;
    QBuffer projectBuffer;
    projectBuffer.open(QIODevice::WriteOnly);
    writer.writeProject(&projectBuffer, false, &listener);
    QBuffer assetsBuffer;
    assetsBuffer.open(QIODevice::WriteOnly);
    writer.writeAssets(&assetsBuffer, &listener);

    // The count leaves out the working look and every look's group states.
    int uncounted = project.workingLook()->partStates().size() + project.workingLook()->partGroupStates().size()
                    + project.workingLook()->lightStates().size() + project.workingLook()->lightGroupStates().size()
                    + 1;
    // For saved looks only the group states are added, because their part and light states are
    // already in the forecast.
    for (const LookSP &look : project.looks())
        uncounted += look->partGroupStates().size() + look->lightGroupStates().size();
    EXPECT_EQ(listener.steps, writer.calculateProgressSteps(false, true) + uncounted);
    // One writer, two documents: both complete.
    EXPECT_TRUE(projectBuffer.data().endsWith("</solum>\n"));
    EXPECT_TRUE(assetsBuffer.data().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solum>"));
}
