/*
 * Feeds small XML texts to XMLGraphReader and examines the graph that results. The Build helper
 * owns a Renderer, runs one read in its constructor and keeps the node, error, message and line,
 * so a test can look at the outcome and the graph together. Node types named in the XML are
 * resolved through one shared registry. The tests cover the wiring rules, the errors that end a
 * read, the nesting limit and the built-in groups that contain further passes.
 */
#include "shaders/XMLGraphReader.h"
#include "core/Graph.h"
#include "core/Renderer.h"
#include "shaders/NodeRegistry.h"
#include "shaders/XMLNodeFactory.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

using namespace Oberline::Zel;

namespace {

// The built-in catalogue, read once for the whole run.
NodeRegistry &registry()
{
    // Made on first use and deliberately not deleted. GoogleTest allows one stdout capture at a
    // time, so the first call must not happen while a test is capturing stdout itself.
    static NodeRegistry *r = [] {
        testing::internal::CaptureStdout();
        auto *made = new NodeRegistry;
        testing::internal::GetCapturedStdout();
        return made;
    }();
    return *r;
}

// One finished read. The renderer is a member because the graph has to outlive the constructor,
// while the reader and its buffer end with it; that is why the results are copied into fields.
struct Build
{
    Renderer renderer;
    int node = 0;
    bool error = false;
    QString message;
    qint64 line = 0;

    explicit Build(const QByteArray &xml)
    {
        // QBuffer takes a pointer to a modifiable array, which the const parameter can't supply.
        QByteArray copy = xml;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        XMLGraphReader reader(&renderer, &registry());
        reader.setDevice(&buffer);
        node = reader.readNodes();
        error = reader.hasError();
        message = reader.errorString();
        line = reader.lineNumber();
    }
    Graph *graph() { return renderer.getGraph(); }
    int child(const char *name, int parent) { return graph()->findNode(QLatin1String(name), parent); }
    // The node feeding the input of node, or -1.
    int sourceOf(int node, const char *input)
    {
        // walkToSourceNode works on its arguments in place: n starts as the node asked about and
        // ends as the one feeding it. An input that doesn't exist and an input with no edge both
        // give -1, so a test that needs to tell them apart can't use this.
        int n = node;
        int port = graph()->findInput(node, QLatin1String(input));
        if (port < 0 || !graph()->walkToSourceNode(n, port))
            return -1;
        return n;
    }
};

// The smallest pass that can be wired: one texture input and one texture output. %1 takes the
// name, and there is no id because these passes are created in place and not looked up in the
// registry.
const char *kPass = "<render-pass name=\"%1\"><input name=\"Zel_ZelTexture*_Input\"/>"
                    "<output name=\"Zel_ZelTexture*_Output\"/></render-pass>";

QByteArray pass(const char *name)
{
    return QString::fromLatin1(kPass).arg(QLatin1String(name)).toUtf8();
}

} // namespace

TEST(XMLGraphReaderTest, TopLevelPassAndGroup)
{
    // Holds an unknown element with a child to show that the reader skips whole unknown subtrees
    // without an error.
    Build single("<render-pass name=\"solo\" id=\"t.solo\"><input name=\"tint\"/><output name=\"o\"/>"
                 "<parameter name=\"Tint\" id=\"tint\" type=\"float\"><choice name=\"a\" value=\"1\"/></parameter>"
                 "<shader type=\"fragment\">\nvoid main() {}\n</shader><unknown><deeper/></unknown></render-pass>");
    ASSERT_FALSE(single.error) << single.message.toStdString();
    ASSERT_GT(single.node, 0);
    EXPECT_EQ(single.graph()->parentNode(single.node), Graph::kRootNodeRef);
    EXPECT_EQ(single.graph()->nodeName(single.node), QStringLiteral("solo"));
    // The pass declares just one input; the other is the viewport, which is there without being
    // asked for.
    EXPECT_EQ(single.graph()->numInputs(single.node), 2) << "the viewport and tint";
    EXPECT_NE(single.renderer.renderPass(single.node), nullptr);

    // The order of the connect elements matters. The explicit edge from first to second comes
    // before connect-down-by-name, which would otherwise link the group's input of the same name
    // to second.
    Build group("<group name=\"g\" id=\"t.g\"><input name=\"Zel_ZelTexture*_Input\"/>"
                "<input name=\"blur_radius\"/><output name=\"Zel_ZelTexture*_Output\"/>"
                + pass("first") + pass("second")
                + "<connect src=\"first.Zel_ZelTexture*_Output\" dst=\"second.Zel_ZelTexture*_Input\"/>"
                  "<connect-down src=\"Zel_ZelTexture*_Input\" dst=\"first.Zel_ZelTexture*_Input\"/>"
                  "<connect-down-by-name node=\"second\"/>"
                  "<connect-up-by-name node=\"second\"/>"
                  "<connect src=\"a.b.c\" dst=\"second.x\"/>"
                  "<connect-down-by-name node=\"nobody\"/>"
                  "<group name=\"nested\"/></group>");
    // Some connections that can't be made are tolerated: a source with two dots, "a.b.c", and a
    // by-name element for a node that doesn't exist. Neither sets the error.
    ASSERT_FALSE(group.error) << group.message.toStdString();
    const int g = group.node;
    ASSERT_GT(g, 0);
    const int first = group.child("first", g);
    const int second = group.child("second", g);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // A group written directly inside a group makes no node. Nested groups come in through a node
    // element with a registered type, as in the built-in test below.
    EXPECT_EQ(group.child("nested", g), -1);
    EXPECT_EQ(group.sourceOf(second, "Zel_ZelTexture*_Input"), first) << "connect-down-by-name keeps the explicit edge";
}

TEST(XMLGraphReaderTest, ErrorsStopTheReadAndKeepWhatWasMade)
{
    struct Case
    {
        QByteArray xml;
        QString message;
    };
    // Each row breaks one thing. In the row with "no.such.type" the unknown type is not reported
    // itself: node n is simply not created, and the read fails later, when a connect names it.
    const Case cases[] = {
        {"<notagraph/>", QStringLiteral("The file is not a Tarrow graph file.")},
        {"<group name=\"g\">" + pass("a") + "<connect src=\"a.Zel_ZelTexture*_Output\" dst=\"b.x\"/></group>",
         QStringLiteral("Node b does not exist")},
        {"<group name=\"g\">" + pass("a") + "<connect src=\"a.nothing\" dst=\"a.Zel_ZelTexture*_Input\"/></group>",
         QStringLiteral("Output nothing does not exist in node a")},
        {"<group name=\"g\">" + pass("a") + "<connect-down src=\"missing\" dst=\"a.Zel_ZelTexture*_Input\"/></group>",
         QStringLiteral("Input missing does not exist in node ")},
        {"<group name=\"g\"><node name=\"n\" pass=\"no.such.type\"/>" + pass("a")
             + "<connect src=\"n.Zel_ZelTexture*_Output\" dst=\"a.Zel_ZelTexture*_Input\"/></group>",
         QStringLiteral("Node n does not exist")},
        {"<group name=\"g\">" + pass("kept")
             + "<render-pass name=\"b\"><shader type=\"fragment\">\n<include "
               "source=\"none\"/></shader></render-pass></group>",
         QStringLiteral("Include file 'none' not found.")},
    };
    for (const Case &c : cases) {
        Build b(c.xml);
        EXPECT_TRUE(b.error) << c.xml.constData();
        EXPECT_EQ(b.message, c.message) << c.xml.constData();
    }
    Build kept("<group name=\"g\">" + pass("kept")
               + "<render-pass name=\"b\"><shader type=\"fragment\">\n<include "
                 "source=\"none\"/></shader></render-pass></group>");
    // The group is found by name under the root, so the check doesn't depend on what readNodes
    // returned after the failure.
    const int g = kept.child("g", Graph::kRootNodeRef);
    ASSERT_GT(g, 0);
    EXPECT_GT(kept.child("kept", g), 0) << "passes read before the error remain";
    // The pass whose include failed leaves no node behind, unlike the complete pass before it.
    EXPECT_EQ(kept.child("b", g), -1);
    Build wrong("<notagraph/>");
    EXPECT_EQ(wrong.line, 1);
}

// Nesting past the limit is an error, not a deep recursion.
TEST(XMLGraphReaderTest, DeeplyNestedXMLIsRefused)
{
    // Each root element is tried in turn, so that the limit is shown to hold for passes, groups
    // and functions alike.
    for (const char *root : {"render-pass", "group", "function"}) {
        QByteArray xml = QByteArray("<") + root + " name=\"deep\" id=\"deep\">";
        for (int i = 0; i < 10000; ++i)
            xml += "<x>";
        for (int i = 0; i < 10000; ++i)
            xml += "</x>";
        xml += QByteArray("</") + root + ">";
        Build b(xml);
        EXPECT_TRUE(b.error) << root;
        EXPECT_EQ(b.message, QStringLiteral("The graph XML nests elements deeper than 256 levels.")) << root;
    }
    // The counterpart below the limit: 200 unknown elements inside the group make 201 levels,
    // under 256, and are skipped without an error.
    QByteArray fine = "<group name=\"g\">";
    for (int i = 0; i < 200; ++i)
        fine += "<x>";
    for (int i = 0; i < 200; ++i)
        fine += "</x>";
    fine += "</group>";
    Build b(fine);
    EXPECT_FALSE(b.error) << b.message.toStdString();
}

TEST(XMLGraphReaderTest, BuiltInGroupsAreWiredInside)
{
    Build b("<group name=\"outer\"><node name=\"blur\" pass=\"oberline.gaussian-blur\"/>"
            "<node name=\"bloom\" pass=\"oberline.bloom\"/></group>");
    ASSERT_FALSE(b.error) << b.message.toStdString();
    const int outer = b.node;
    const int blur = b.child("blur", outer);
    ASSERT_GT(blur, 0) << "the instance carries the name the group gives it";
    const int v = b.child("vGaussianBlur", blur);
    const int h = b.child("hGaussianBlur", blur);
    ASSERT_GT(v, 0);
    ASSERT_GT(h, 0);
    // The vertical pass feeds the horizontal one. Finding both under blur shows that the instance
    // was built with its inner passes and edges, not as an empty group.
    EXPECT_EQ(b.sourceOf(h, "Zel_ZelTexture*_Input"), v);

    const int bloom = b.child("bloom", outer);
    ASSERT_GT(bloom, 0);
    const int merge = b.child("merge", bloom);
    // Together with the next check this follows the chain backwards: merge reads the blurred image
    // from hGaussianBlur, and vGaussianBlur reads from threshold.
    EXPECT_EQ(b.sourceOf(merge, "Zel_ZelTexture*_Blurred"), b.child("hGaussianBlur", bloom));
    EXPECT_EQ(b.sourceOf(b.child("vGaussianBlur", bloom), "Zel_ZelTexture*_Input"), b.child("threshold", bloom));

    // A node type that names itself ends instead of recursing for ever.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("loop.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<group name=\"loop\" id=\"t.loop\"><node name=\"again\" pass=\"t.loop\"/></group>");
    // The text must reach the disk before the scan opens the file by its path; the QFile object
    // itself lives until the end of the test.
    file.close();
    // The scan goes through a copied registry object rather than the one Build hands to its
    // readers. The copy is made before the capture starts, since registry() may capture stdout
    // itself.
    NodeRegistry local = registry();
    testing::internal::CaptureStdout();
    local.scanForPlugins(folder.path());
    testing::internal::GetCapturedStdout();
    Renderer renderer;
    // The outer group is still created and returned; ending the recursion doesn't make the whole
    // creation fail.
    EXPECT_GT(local.findNode(QStringLiteral("t.loop"))->create(&renderer, Graph::kRootNodeRef), 0);
}
