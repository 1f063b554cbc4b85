// Wrappers handed to a bound method reach it as the pointer its parameter
// names, for the parameter's own class and for classes derived from it;
// a wrapper of another class is refused as before. Calls of one name on
// different classes each reach their own class's method.
#include "ScriptSupport.h"

#include <gtest/gtest.h>

using namespace ScriptTest;

TEST(BoundCallArgumentsTest, WrappersPassAsPointersToTheirClassOrItsBases)
{
    MainScript script;
    script.exec("p = canvas.Project()\n"
                "d = canvas.Document(p)\n"
                "s = canvas.SheetItem(d)\n"
                "v = canvas.Variation(s)\n"
                "i = canvas.ImageItem(d)\n"
                "other = canvas.ImageItem(d)\n");
    struct Row
    {
        const char *code;
        const char *expected;
    };
    const Row rows[] = {
        {"result = v.call('containsObject', i)", "False"},
        {"st = v.call('addObject', i)\nresult = v.call('containsObject', i)", "True"},
        {"result = [v.call('containsObject', x) for x in (i, other, i, s)]", "[True, False, True, False]"},
        // A sheet is an object with a state too; a variation is not.
        {"v.call('addObject', s)\nresult = v.call('containsObject', s)", "True"},
        {"result = v.call('containsObject', v)",
         "TypeError: Hueloom::Canvas::Variation::containsObject expects argument 1 to be ObjectWithState, "
         "Variation given"},
        {"result = v.call('containsObject', 3)", "int given"},
        {"result = v.call('containsObject', None)", "NoneType given"},
        // One name on three classes, each its own method.
        {"result = (s.call('isBeingMoved'), v.call('isBeingMoved'), i.call('isBeingMoved'))", "(False, False, False)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        const QString outcome = script.exec(QString::fromLatin1(row.code));
        EXPECT_TRUE(outcome.contains(QString::fromLatin1(row.expected))) << outcome.toStdString();
    }
}

// A part number is an unsigned parameter: a script's int reaches it and the
// swatch lands on that part; a negative part is refused and assigns nothing.
TEST(BoundCallArgumentsTest, ScriptAssignsASwatchToAnItemsPart)
{
    MainScript script;
    script.exec("p = canvas.Project()\n"
                "d = canvas.Document(p)\n"
                "s = canvas.SheetItem(d)\n"
                "i = canvas.ImageItem(d)\n"
                "w = s.workingColors\n"
                "red = hueloom.Swatch()\n"
                "red.color = hueloom.Color(1.0, 0.0, 0.0)\n");
    EXPECT_EQ(script.exec("w.call('setObjectSwatch', i, 2, red)\n"
                          "result = [w.call('hasObjectSwatchAssigned', i, n) for n in range(4)]"),
              QStringLiteral("[False, False, True, False]"));
    EXPECT_EQ(script.exec("result = w.call('getObjectSwatchPtr', i, 2).color.rgba"),
              script.exec("result = red.color.rgba"));
    EXPECT_TRUE(
        script.exec("w.call('setObjectSwatch', i, -1, red)")
            .startsWith("OverflowError: Hueloom::Canvas::ColorAssignment::setObjectSwatch argument 2: -1 is not "
                        "an int from 0 to 4294967295"));
    EXPECT_EQ(script.exec("result = [w.call('hasObjectSwatchAssigned', i, n) for n in range(4)]"),
              QStringLiteral("[False, False, True, False]"));
}
