/*
 * Checks how a NodeRegistry fills itself and what it answers afterwards. Constructing one scans
 * the built-in shader XML, and scanForPlugins adds the files of a folder to the same tables,
 * printing a line for each file it reads. Lookups then go by identifier, separately for node
 * factories and function sources. Both tests capture the console around construction or scanning,
 * because the printed lines are part of what is compared. The second test goes on to let a factory
 * open its file again through create.
 */
#include "shaders/NodeRegistry.h"
#include "shaders/XMLNodeFactory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Oberline::Zel;

namespace {

// The ASSERT leaves just this helper when the file can't be opened, so the calling test runs on
// without the file. The QFile destructor closes the file and flushes the text, which makes it
// readable by the time the caller scans the folder.
void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(NodeRegistryTest, BuiltInCatalogue)
{
    // Capturing must start before the constructor, since the scan and its output happen inside it.
    testing::internal::CaptureStdout();
    NodeRegistry registry;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" - Scanning plugin Luma.xml\n"), std::string::npos);
    EXPECT_NE(out.find(" - Scanning plugin EdgeDetectMono.xml\n"), std::string::npos);
    // Comparing find offsets turns the printed text into an order check: a smaller offset means
    // the file was scanned earlier.
    EXPECT_LT(out.find("BilateralFilter.xml"), out.find("Blend.xml")) << "entries in name order";
    EXPECT_LT(out.find("Luma.xml"), out.find("Blend.xml")) << "functions before nodes";

    // The display name comes from the file's name attribute and needn't resemble the identifier,
    // so lookups must use the identifier.
    NodeFactory *edges = registry.findNode(QStringLiteral("oberline.edge-detect-color"));
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(edges->displayName(), QStringLiteral("EdgeDetectMono"));

    const QList<NodeFactory *> nodes = registry.nodes();
    EXPECT_EQ(nodes.size(), 27) << "28 files, two of them under one identifier";
    QStringList ids;
    for (NodeFactory *node : nodes)
        ids << node->identifier();
    // nodes() is expected in identifier order. Sorting a copy and comparing it with the original
    // proves that without listing the identifiers here.
    QStringList sorted = ids;
    sorted.sort();
    EXPECT_EQ(ids, sorted);
    // Display names may repeat: two identifiers below both show "Color Correct". Identifiers are
    // matched as spelled, with capitals as in "oberline.splitRGB" and without a required prefix,
    // as in "lens-distort".
    const struct
    {
        const char *id;
        const char *name;
    } expected[] = {{"oberline.bilateral-filter", "Bilateral Filter"},
                    {"oberline.merge", "Merge"},
                    {"oberline.bloom", "Bloom"},
                    {"lens-distort", "Lens"},
                    {"oberline.post-processing", "Color Correct"},
                    {"oberline.color-correct", "Color Correct"},
                    {"oberline.splitRGB", "Split"},
                    {"oberline.linear-to-srgb", "LinearToSRGB"},
                    {"oberline.fast-gaussian-blur", "Fast Gaussian Blur"}};
    for (const auto &e : expected) {
        NodeFactory *node = registry.findNode(QLatin1String(e.id));
        ASSERT_NE(node, nullptr) << e.id;
        EXPECT_EQ(node->displayName(), QLatin1String(e.name)) << e.id;
    }

    for (const char *function : {"oberline.luma", "oberline.premultiply", "oberline.HSV", "oberline.gaussian-blur",
                                 "oberline.bilateral-filter"})
        EXPECT_FALSE(registry.findFunction(QLatin1String(function)).isEmpty()) << function;
    EXPECT_TRUE(registry.findFunction(QStringLiteral("oberline.gaussian-blur")).contains("fast_gaussian_blur"));
    EXPECT_NE(registry.findNode(QStringLiteral("oberline.gaussian-blur")), nullptr) << "node and function share an id";
    // An unknown function gives a null byte array rather than merely an empty one, so callers can
    // tell "not registered" from "registered without text".
    EXPECT_TRUE(registry.findFunction(QStringLiteral("oberline.none")).isNull());
    EXPECT_EQ(registry.findNode(QStringLiteral("oberline.none")), nullptr);
}

TEST(NodeRegistryTest, PluginFoldersRegisterReplaceAndReport)
{
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("a.xml")), "<render-pass id=\"x.one\" name=\"First\" description=\"d\"/>");
    // This file is cut off after the shader tag on purpose. Scanning takes the identifier and name
    // from the root element and gets no further, so the damage goes unnoticed at this stage.
    write(folder.filePath(QStringLiteral("B.xml")),
          "<render-pass id=\"x.one\" name=\"Second\"><shader type=\"nonsense\">");
    write(folder.filePath(QStringLiteral("c.xml")), "<notagraph/>");
    write(folder.filePath(QStringLiteral("d.xml")),
          "<function id=\"x.fn\">\n  float f() { return 1.0; }\n</function>\n");
    write(folder.filePath(QStringLiteral("e.txt")), "<render-pass id=\"x.text\" name=\"Text\"/>");
    // The built-in scan is captured and thrown away, so that the next capture holds nothing but
    // the lines of the plugin folder.
    testing::internal::CaptureStdout();
    NodeRegistry registry;
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    registry.scanForPlugins(folder.path());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // The order a, B, c, d ignores case; a plain byte comparison would put "B.xml" first. The .txt
    // file is passed over although its content is a valid pass.
    EXPECT_EQ(out, " - Scanning plugin a.xml\n - Scanning plugin B.xml\n - Scanning plugin c.xml\n"
                   " - Scanning plugin d.xml\n");
    // The one report comes from c.xml, whose root element is unknown. The scan still goes on to
    // d.xml afterwards.
    EXPECT_EQ(err, "Can't read the graph XML: An error occurred\nLine 1: The file is not a Tarrow graph file.\n");

    NodeFactory *one = registry.findNode(QStringLiteral("x.one"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->displayName(), QStringLiteral("Second")) << "the later file wins; its broken shader is not read yet";
    EXPECT_EQ(registry.findNode(QStringLiteral("x.text")), nullptr);
    // The source is stored without the white space around it: the line breaks and the two leading
    // spaces are gone.
    EXPECT_EQ(registry.findFunction(QStringLiteral("x.fn")), QStringLiteral("float f() { return 1.0; }"));
    // The 27 built-in nodes plus x.one make 28. The second x.one replaced the first, and x.fn
    // counts as a function.
    EXPECT_EQ(registry.nodes().size(), 28);

    // A file that disappeared makes nothing and says nothing.
    auto *xmlOne = dynamic_cast<XMLNodeFactory *>(one);
    ASSERT_NE(xmlOne, nullptr);
    // The factory keeps a path and reads the file at create time, so removing the file now affects
    // a factory that is already registered.
    ASSERT_TRUE(QFile::remove(xmlOne->filePath()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(one->create(nullptr, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A folder that doesn't exist must simply return. There is no expectation here; getting to the
    // end of the test is the check.
    registry.scanForPlugins(folder.filePath(QStringLiteral("missing")));
}
