/*
 * Checks the text that GLSLMacroProcessor::process returns, character for character, together with
 * the messages it logs, without any OpenGL context. The tests set up defines, macros or include
 * folders, feed in small sources and compare the outcome, often from a table of cases. Two
 * line-feed rules run through the expected strings: text that is handled line by line gets a feed
 * after its last line, and an expanded directive adds one of its own. A directive that cannot be
 * expanded stays in the output as written and leaves a message, which MessageCapture collects.
 */
#include "gl/GLSLMacroProcessor.h"

#include "MessageCapture.h"
#include "core/EnginePaths.h"
#include "gl/InstanceDataPlan.h"
#include "gl/InstanceDataRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Oberline::Zel::GLSLMacroProcessor;

namespace {

// Comparing std::string lets GoogleTest print both texts when they differ. A null and an empty
// QString come out equal here.
std::string str(const QString &s)
{
    return s.toStdString();
}

// Parent folders are created as needed, so names such as sub/c.glslh work. A failed ASSERT ends
// just this helper, and the calling test runs on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << str(path);
    file.write(content);
}

// A processor whose first added include folder is a fresh temporary folder.
class GLSLMacroProcessorFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The include folder sits one level below the temporary one, which leaves room for files
        // next to it that the processor is not told about.
        includeDir = tmp.path() + QStringLiteral("/include");
        QDir().mkpath(includeDir);
        processor.addIncludePath(includeDir);
    }
    void write(const QString &name, const QByteArray &content) { writeFile(includeDir + '/' + name, content); }

    QTemporaryDir tmp;
    QString includeDir;
    GLSLMacroProcessor processor;
};

} // namespace

// With no define and no line to expand, the text gets no closing line feed, even where the source
// has #version or #ifdef lines. A macro that no line uses changes nothing.
TEST(GLSLMacroProcessor, SourceWithoutDirectivesOrDefinesComesBackIdentical)
{
    GLSLMacroProcessor noDefines;
    noDefines.addMacro(QStringLiteral("UNUSED"), QStringLiteral("x"));
    for (const QString &source : {QStringLiteral("void main() {}"), QStringLiteral("a\nb\n"), QString(),
                                  QStringLiteral("#version 150\n#ifdef A\n#endif")}) {
        EXPECT_EQ(str(GLSLMacroProcessor::process(source, nullptr)), str(source));
        EXPECT_EQ(str(GLSLMacroProcessor::process(source, &noDefines)), str(source));
    }
}

TEST(GLSLMacroProcessor, DefinesAreInsertedRightAfterTheFirstVersionLine)
{
    GLSLMacroProcessor processor;
    // Added out of order: the block is sorted by name.
    processor.addDefine(QStringLiteral("B"), QStringLiteral("2"));
    processor.addDefine(QStringLiteral("A"), QStringLiteral("1"));
    const QString block = QStringLiteral("#define A 1\n#define B 2\n");

    struct Case
    {
        QString source;
        QString expected;
    };
    // The block follows the first line that starts with #version, and a source without such a line
    // gets no block; a leading space is enough to miss it. Each piece between line feeds is
    // written with a feed of its own, so the empty piece after the feed in the second case yields
    // the extra one at the end.
    const Case cases[] = {
        {"#version 150\nvoid main(){}", "#version 150\n" + block + "void main(){}\n"},
        {"#version 150\n", "#version 150\n" + block + "\n"},
        {"// header\n#version 150 core\nx", "// header\n#version 150 core\n" + block + "x\n"},
        {"#version 150\n#version 330\ny", "#version 150\n" + block + "#version 330\ny\n"},
        {"void main(){}", "void main(){}\n"},
        {" #version 150\nx", " #version 150\nx\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(GLSLMacroProcessor::process(c.source, &processor)), str(c.expected)) << str(c.source);

    // Adding a name again replaces its value, so one line for A remains. The block also follows a
    // version line that ends without a line feed.
    processor.addDefine(QStringLiteral("A"), QStringLiteral("3"));
    processor.removeDefine(QStringLiteral("B"));
    EXPECT_EQ(str(GLSLMacroProcessor::process(QStringLiteral("#version 150"), &processor)),
              "#version 150\n#define A 3\n");
}

TEST(GLSLMacroProcessor, ConditionalsAndUnknownDirectivesReachTheCompilerUnchanged)
{
    GLSLMacroProcessor processor;
    processor.addDefine(QStringLiteral("USE_RED"), QStringLiteral("1"));
    // Balanced or not, these belong to the GLSL compiler: they pass through line by line.
    const QString body = QStringLiteral(
        "#ifdef USE_RED\nred\n#else\ngreen\n#endif\n#if USE_RED > 0\n#elif 1\n#endif\n#endif\n#ifndef X\n"
        "#pragma debug(on)\n#unknown directive\n#define C 3");
    // Apart from the define block, only a closing line feed is added. The #define C line in the
    // body is plain text here and does not join the block.
    EXPECT_EQ(str(GLSLMacroProcessor::process("#version 150\n" + body, &processor)),
              str("#version 150\n#define USE_RED 1\n" + body + "\n"));
}

TEST(GLSLMacroProcessor, MacroLinesTakeTheMacroBodyOrTheirDefault)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    writeFile(tmp.path() + "/inc.glslh", "float inc;");

    GLSLMacroProcessor processor;
    processor.addIncludePath(tmp.path());
    processor.addMacro(QStringLiteral("LIGHT"), QStringLiteral("vec3 light;"));
    processor.addMacro(QStringLiteral("WITH_INCLUDE"), QStringLiteral("#include \"inc.glslh\""));
    processor.addMacro(QStringLiteral("NESTED"), QStringLiteral("#macro LIGHT unused\nfloat after;"));

    struct Case
    {
        QString source;
        QString expected;
    };
    // The default body is whatever follows the name and the white space after it; inner spaces
    // stay, as in "x  y". It counts only when the name is unknown, and spaces or tabs before
    // #macro are accepted.
    const Case cases[] = {
        {"#macro UNKNOWN default body", "default body\n"},
        {"  #macro UNKNOWN\tx  y", "x  y\n"},
        {"#macro LIGHT ignored", "vec3 light;\n"},
        {"\t#macro LIGHT ignored", "vec3 light;\n"},
        // A default body may itself be an include line.
        {"#macro NONE #include \"inc.glslh\"", "float inc;\n"},
        // A known body gets every directive; its own output ends with a line feed.
        {"#macro WITH_INCLUDE x", "float inc;\n\n"},
        {"#macro NESTED x", "vec3 light;\nfloat after;\n\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(GLSLMacroProcessor::process(c.source, &processor)), str(c.expected)) << str(c.source);

    processor.removeMacro(QStringLiteral("LIGHT"));
    EXPECT_EQ(str(GLSLMacroProcessor::process(QStringLiteral("#macro LIGHT ignored"), &processor)), "ignored\n");
}

TEST_F(GLSLMacroProcessorFiles, IncludeLinesAreReplacedByTheProcessedFile)
{
    write("a.glslh", "float a;");
    // b.glslh holds a directive, so its own text ends in a line feed before the including line
    // adds another; a.glslh holds none and gets just the latter.
    write("b.glslh", "#include \"a.glslh\"\nfloat b;");
    write("sub/c.glslh", "float c;");

    struct Case
    {
        QString source;
        QString expected;
        QString warning; // empty: none expected
    };
    // The directive has to start in the first column, unlike #macro. A file named twice is
    // inserted twice, text after the closing quote is dropped, and a name that is empty, not
    // properly quoted or not found leaves the line alone and logs one warning.
    const Case cases[] = {
        {"#include \"a.glslh\"", "float a;\n", {}},
        {"#include   \"a.glslh\" // trailing text", "float a;\n", {}},
        {"#include \"b.glslh\"", "float a;\nfloat b;\n\n", {}},
        {"#include \"a.glslh\"\n#include \"a.glslh\"", "float a;\nfloat a;\n", {}},
        {"#include \"sub/c.glslh\"", "float c;\n", {}},
        {"#include \"sub/./c.glslh\"", "float c;\n", {}},
        {" #include \"a.glslh\"", " #include \"a.glslh\"\n", {}},
        {"// see #include \"a.glslh\"", "// see #include \"a.glslh\"\n", {}},
        {"#include <a.glslh>", "#include <a.glslh>\n", "Cannot extract include filename from '#include <a.glslh>'"},
        {"#include \"a.glslh", "#include \"a.glslh\n", "Cannot extract include filename from '#include \"a.glslh'"},
        {"#include \"\"", "#include \"\"\n", "Cannot extract include filename from '#include \"\"'"},
        {"#include \"missing.glslh\"", "#include \"missing.glslh\"\n", "Failed to open include file 'missing.glslh'"},
        {"#include \"sub\"", "#include \"sub\"\n", "Failed to open include file 'sub'"},
    };
    for (const Case &c : cases) {
        MessageCapture log;
        EXPECT_EQ(str(GLSLMacroProcessor::process(c.source, &processor)), str(c.expected)) << str(c.source);
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(log.messages().isEmpty()) << str(log.dump());
        } else {
            ASSERT_EQ(log.messages().size(), 1) << str(log.dump());
            EXPECT_EQ(log.messages()[0].type, QtWarningMsg);
            // What stands between the two checked ends of the message is left open, so edits to
            // the processor do not break this.
            EXPECT_TRUE(log.messages()[0].text.endsWith("] " + c.warning)) << str(log.dump());
            EXPECT_TRUE(log.messages()[0].text.startsWith("[GLSLMacroProcessor.cpp:")) << str(log.dump());
        }
    }
}

TEST_F(GLSLMacroProcessorFiles, IncludeFoldersAreSearchedInOrder)
{
    const QString second = tmp.path() + QStringLiteral("/second");
    writeFile(second + "/both.glslh", "float second;");
    writeFile(second + "/only.glslh", "float onlySecond;");
    write("both.glslh", "float first;");
    // The second folder comes last in the search: it supplies only.glslh, but its both.glslh loses
    // to the one from the first folder.
    processor.addIncludePath(second);

    EXPECT_EQ(str(GLSLMacroProcessor::process("#include \"both.glslh\"", &processor)), "float first;\n");
    EXPECT_EQ(str(GLSLMacroProcessor::process("#include \"only.glslh\"", &processor)), "float onlySecond;\n");
}

TEST(GLSLMacroProcessor, BuiltInHeadersAreFoundAndTheInstallationCopyWins)
{
    const QString source = QStringLiteral("#include \"ZelTestBuiltIn.glslh\"");
    const QString builtIn = QStringLiteral("// built-in\nfloat zelTestBuiltIn() { return 1.0; }\n\n");
    {
        GLSLMacroProcessor processor;
        EXPECT_EQ(str(GLSLMacroProcessor::process(source, &processor)), str(builtIn));
        // A null processor still resolves built-in headers, so callers without defines can include
        // them.
        EXPECT_EQ(str(GLSLMacroProcessor::process(source, nullptr)), str(builtIn));
    }

    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    writeFile(resources.path() + "/GLSL/include/ZelTestBuiltIn.glslh", "float installed;");
    Oberline::Zel::setResourcesPath(resources.path());
    {
        GLSLMacroProcessor processor;
        EXPECT_EQ(str(GLSLMacroProcessor::process(source, &processor)), "float installed;\n");
        EXPECT_EQ(str(GLSLMacroProcessor::process(source, nullptr)), "float installed;\n");
    }
    // The resources path outlives this test, so it has to be cleared for those that follow. Only
    // EXPECT checks come after it is set, so a mismatch cannot skip this line.
    Oberline::Zel::setResourcesPath(QString());
}

TEST_F(GLSLMacroProcessorFiles, IncludeNamesCannotLeaveTheIncludeFolders)
{
    writeFile(tmp.path() + "/secret.glslh", "float secret;");
    write("inside.glslh", "float inside;");
    // Both links must really exist: without escape.glslh on disk, its refusal would look the same
    // as a missing file.
    ASSERT_TRUE(QFile::link(tmp.path() + "/secret.glslh", includeDir + "/escape.glslh"));
    ASSERT_TRUE(QFile::link(includeDir + "/inside.glslh", includeDir + "/alias.glslh"));

    // Refusal goes by the form of the name or by where a link leads. The three names with ".." are
    // turned away, even sub/../inside.glslh, whose path folds back to an existing file, and so are
    // the absolute and the Qt resource path.
    const QString refused[] = {
        "../secret.glslh",
        "sub/../../secret.glslh",
        "sub/../inside.glslh",
        tmp.path() + "/secret.glslh",
        ":/GLSL/include/ZelTestBuiltIn.glslh",
        "escape.glslh",
    };
    for (const QString &name : refused) {
        MessageCapture log;
        const QString line = "#include \"" + name + "\"";
        EXPECT_EQ(str(GLSLMacroProcessor::process(line, &processor)), str(line + "\n"));
        EXPECT_GE(log.count(QtWarningMsg, name), 1) << str(log.dump());
    }

    // A link that stays inside the folder is an ordinary file.
    EXPECT_EQ(str(GLSLMacroProcessor::process("#include \"alias.glslh\"", &processor)), "float inside;\n");
}

TEST_F(GLSLMacroProcessorFiles, FilesThatIncludeThemselvesAreReportedNotFollowed)
{
    write("self.glslh", "float s;\n#include \"self.glslh\"");
    write("a.glslh", "#include \"b.glslh\"\nfloat a;");
    write("b.glslh", "#include \"a.glslh\"\nfloat b;");
    write("top.glslh", "#include \"left.glslh\"\n#include \"right.glslh\"");
    write("left.glslh", "#include \"shared.glslh\"");
    write("right.glslh", "#include \"shared.glslh\"");
    write("shared.glslh", "float shared;");

    {
        MessageCapture log;
        // The file is expanded once and the inner #include stays as text. The two closing feeds
        // come from the file's own handling and from the outer line.
        EXPECT_EQ(str(GLSLMacroProcessor::process("#include \"self.glslh\"", &processor)),
                  "float s;\n#include \"self.glslh\"\n\n");
        ASSERT_EQ(log.messages().size(), 1) << str(log.dump());
        EXPECT_EQ(log.messages()[0].type, QtCriticalMsg);
        EXPECT_TRUE(log.messages()[0].text.contains("Recursive include of 'self.glslh' (self.glslh -> self.glslh)"))
            << str(log.dump());
    }
    {
        MessageCapture log;
        // a.glslh opens b.glslh first, whose include of a.glslh closes the loop and is kept, so
        // the text of b.glslh comes out before "float a;". The message lists the chain in the
        // order the files were entered.
        EXPECT_EQ(str(GLSLMacroProcessor::process("#include \"a.glslh\"", &processor)),
                  "#include \"a.glslh\"\nfloat b;\n\nfloat a;\n\n");
        EXPECT_EQ(log.count(QtCriticalMsg, "Recursive include of 'a.glslh' (a.glslh -> b.glslh -> a.glslh)"), 1)
            << str(log.dump());
    }
    {
        // The same file reached twice along different paths is not a cycle.
        MessageCapture log;
        EXPECT_EQ(str(GLSLMacroProcessor::process("#include \"top.glslh\"", &processor)),
                  "float shared;\n\nfloat shared;\n\n\n");
        EXPECT_TRUE(log.messages().isEmpty()) << str(log.dump());
    }
}

TEST(GLSLMacroProcessor, MacrosThatExpandToThemselvesAreReportedNotFollowed)
{
    GLSLMacroProcessor processor;
    processor.addMacro(QStringLiteral("LOOP"), QStringLiteral("#macro LOOP again"));
    processor.addMacro(QStringLiteral("PING"), QStringLiteral("#macro PONG x"));
    processor.addMacro(QStringLiteral("PONG"), QStringLiteral("#macro PING y"));
    processor.addMacro(QStringLiteral("TWICE"), QStringLiteral("#macro LEAF a\n#macro LEAF b"));
    processor.addMacro(QStringLiteral("LEAF"), QStringLiteral("leaf"));

    MessageCapture log;
    EXPECT_EQ(str(GLSLMacroProcessor::process("#macro LOOP x", &processor)), "#macro LOOP again\n\n");
    EXPECT_EQ(log.count(QtCriticalMsg, "Recursive macro 'LOOP' (LOOP -> LOOP)"), 1) << str(log.dump());
    // Three line feeds end the text: one for the kept line, one for the PONG line and one for the
    // PING line.
    EXPECT_EQ(str(GLSLMacroProcessor::process("#macro PING x", &processor)), "#macro PING y\n\n\n");
    EXPECT_EQ(log.count(QtCriticalMsg, "Recursive macro 'PING' (PING -> PONG -> PING)"), 1) << str(log.dump());

    log.clear();
    // A macro counts as active only while it is being expanded, so LEAF may follow itself.
    EXPECT_EQ(str(GLSLMacroProcessor::process("#macro TWICE x", &processor)), "leaf\nleaf\n\n");
    EXPECT_TRUE(log.messages().isEmpty()) << str(log.dump());
}

TEST(GLSLMacroProcessor, MacrosThatDoubleAtEveryLevelStopAtTheTextCap)
{
    // Each level uses the one below twice: twenty levels over a 704-character
    // leaf would expand to more than 700 MB of text.
    GLSLMacroProcessor processor;
    processor.addMacro(QStringLiteral("L0"), QString(704, QLatin1Char('x')));
    // The text of level n has 706 * 2^n - 2 characters, line feeds included: 1410 for L1, 11567102
    // for L14 and 23134206 for L15. Anything from L15 up is therefore too long for the cap of
    // 16777216.
    for (int level = 1; level <= 20; ++level) {
        const QString below = QStringLiteral("#macro L%1 -").arg(level - 1);
        processor.addMacro(QStringLiteral("L%1").arg(level), below + QLatin1Char('\n') + below);
    }

    MessageCapture log;
    // The directive whose text would pass the cap stays as written, for the
    // compiler to report; the lines around it are processed as usual.
    EXPECT_EQ(str(GLSLMacroProcessor::process("#version 150\n#macro L1 -\n#macro L20 -\n#macro L0 -", &processor)),
              str("#version 150\n" + QString(704, QLatin1Char('x')) + '\n' + QString(704, QLatin1Char('x'))
                  + "\n\n#macro L20 -\n#macro L0 -\n"));
    // Once the cap is hit, the L0 line after it also stays unexpanded, and the message appears a
    // single time for the whole call.
    EXPECT_EQ(log.count(QtCriticalMsg, "Expanded shader text would exceed 16777216 characters"), 1) << str(log.dump());

    // The cap belongs to one call: the next one expands again.
    log.clear();
    EXPECT_EQ(str(GLSLMacroProcessor::process("#macro L1 -", &processor)),
              str(QString(704, QLatin1Char('x')) + '\n' + QString(704, QLatin1Char('x')) + "\n\n"));
    EXPECT_TRUE(log.messages().isEmpty()) << str(log.dump());
}

TEST(GLSLMacroProcessor, NestingDeeperThanSixtyFourLevelsIsReported)
{
    // A chain of distinct macros, so that no cycle is involved.
    GLSLMacroProcessor processor;
    // N0 to N69 each call the next and N70 holds the text. N0 is level 1, so N63 is level 64 and
    // N64 the first one past the limit.
    for (int level = 0; level < 70; ++level)
        processor.addMacro(QStringLiteral("N%1").arg(level), QStringLiteral("#macro N%1 -").arg(level + 1));
    processor.addMacro(QStringLiteral("N70"), QStringLiteral("end"));
    processor.addMacro(QStringLiteral("S0"), QStringLiteral("#macro S1 -"));
    // S0 to S63 make exactly 64 levels, the longest chain that expands in full.
    for (int level = 1; level < 63; ++level)
        processor.addMacro(QStringLiteral("S%1").arg(level), QStringLiteral("#macro S%1 -").arg(level + 1));
    processor.addMacro(QStringLiteral("S63"), QStringLiteral("end"));

    MessageCapture log;
    const QString deep = GLSLMacroProcessor::process("#macro N0 -", &processor);
    // Only the start is compared, since the levels that unwind add their line feeds behind the
    // kept line.
    EXPECT_TRUE(deep.startsWith("#macro N64 -\n")) << str(deep.left(80));
    EXPECT_FALSE(deep.contains("end"));
    EXPECT_EQ(log.count(QtCriticalMsg, "The macro 'N64' is nested deeper than 64 levels"), 1) << str(log.dump());

    // Sixty-four levels are still expanded.
    log.clear();
    const QString allowed = GLSLMacroProcessor::process("#macro S0 -", &processor);
    EXPECT_TRUE(allowed.startsWith("end\n")) << str(allowed.left(80));
    EXPECT_TRUE(log.messages().isEmpty()) << str(log.dump());
}

TEST(GLSLMacroProcessor, InstanceDataLinesTakeThePlanHeader)
{
    auto *plan = new Oberline::Zel::InstanceDataPlan(QStringLiteral("ZelTestMacroPlan"));
    // The registry is shared by the whole program and the plan is not taken out again here, so its
    // name must not be used by another test.
    Oberline::Zel::InstanceDataRegistry::Instance().registerPlan(plan);
    const QString header = QStringLiteral("#ifndef ZEL_INSTANCEDATAPLAN_ZelTestMacroPlan_GLSLH\n"
                                          "#define ZEL_INSTANCEDATAPLAN_ZelTestMacroPlan_GLSLH\n"
                                          "#define ZELTESTMACROPLAN_ARRAY_SIZE 150\n"
                                          "#endif // ZEL_INSTANCEDATAPLAN_ZelTestMacroPlan_GLSLH\n");
    // The cases below build on this text, so a changed header stops the test here instead of
    // failing in several of them.
    ASSERT_EQ(str(plan->glslh()), str(header));

    GLSLMacroProcessor processor;
    processor.addDefine(QStringLiteral("N"), QStringLiteral("4"));

    struct Case
    {
        QString source;
        QString expected;
        QString warning;
    };
    // The header ends with a line feed and two more follow it: one for the empty piece after that
    // feed, one for the directive line. The define block goes after #version and is not repeated
    // inside the header. A leading space hides the directive, and a missing name is looked up as
    // an empty one; failed lookups keep the line.
    const Case cases[] = {
        {"#version 150\n#instancedata \"ZelTestMacroPlan\"\nvoid main(){}",
         "#version 150\n#define N 4\n" + header + "\n\nvoid main(){}\n",
         {}},
        {"#instancedata  \"ZelTestMacroPlan\" trailing", header + "\n\n", {}},
        {" #instancedata \"ZelTestMacroPlan\"", " #instancedata \"ZelTestMacroPlan\"\n", {}},
        {"#instancedata \"ZelNoSuchPlan\"", "#instancedata \"ZelNoSuchPlan\"\n",
         "InstanceDataRegistry::getPlan() : Specified instanceData plan does not exist : ZelNoSuchPlan"},
        {"#instancedata", "#instancedata\n",
         "InstanceDataRegistry::getPlan() : Specified instanceData plan does not exist : "},
    };
    for (const Case &c : cases) {
        MessageCapture log;
        EXPECT_EQ(str(GLSLMacroProcessor::process(c.source, &processor)), str(c.expected)) << str(c.source);
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(log.messages().isEmpty()) << str(log.dump());
        } else {
            ASSERT_EQ(log.messages().size(), 1) << str(log.dump());
            EXPECT_EQ(log.messages()[0].type, QtWarningMsg);
            EXPECT_TRUE(log.messages()[0].text.endsWith("] " + c.warning)) << str(log.dump());
        }
    }
}

TEST_F(GLSLMacroProcessorFiles, ExpandedTextGetsNoSecondDefineBlock)
{
    write("versioned.glslh", "#version 150\nfloat v;");
    processor.addDefine(QStringLiteral("A"), QStringLiteral("1"));
    processor.addMacro(QStringLiteral("VERSIONED"), QStringLiteral("#version 330\nfloat m;"));

    const QString out = GLSLMacroProcessor::process(
        "#version 150\n#include \"versioned.glslh\"\n#macro VERSIONED x\nvoid main(){}", &processor);
    // Both inner #version lines come through without a block behind them: defines are placed in
    // the outermost text alone, where the block after the first line already covers everything
    // below.
    EXPECT_EQ(str(out),
              "#version 150\n#define A 1\n#version 150\nfloat v;\n\n#version 330\nfloat m;\n\nvoid main(){}\n");
}
