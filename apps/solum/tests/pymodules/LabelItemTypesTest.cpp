/*
 * Runs short Python snippets through MainScript and compares the text that comes back with the
 * repr of the expected value. One script text builds a project, document, sheet and variation and
 * then three items, and both tests start from it. The first test checks the Python types and their
 * bases, the second writes and reads properties. Variables live on between exec() calls, so the
 * items must be built before a snippet uses them.
 */
#include "ScriptSupport.h"

#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/items/obtextitem.h"

#include <gtest/gtest.h>

using namespace Hueloom;
using namespace Hueloom::Canvas;
using namespace ScriptTest;

namespace {

// Order matters: each constructor takes an object from an earlier line. The item states built by
// the tests also need `v`.
const char *kItemsScript = "p = canvas.Project()\n"
                           "d = canvas.Document(p)\n"
                           "s = canvas.SheetItem(d)\n"
                           "v = canvas.Variation(s)\n"
                           "pi = canvas.PaletteItem(d)\n"
                           "ti = canvas.TableItem(d)\n"
                           "xi = canvas.TextItem(d)\n";

} // namespace

TEST(LabelItemTypesTest, ItemsAndStatesConstructWithTheirBases)
{
    MainScript script;
    EXPECT_EQ(script.exec(QString::fromLatin1(kItemsScript)
                          + "result = [(type(o).__name__, type(o).__base__.__name__) for o in "
                            "(pi, canvas.PaletteItemState(pi, v), ti, canvas.TableItemState(ti, v), xi)] + "
                            "[('TextItemState', canvas.TextItemState.__base__.__name__)]"),
              QStringLiteral("[('PaletteItem', 'RenderedItem'), ('PaletteItemState', 'RenderedCachedItemState'), "
                             "('TableItem', 'RenderedItem'), ('TableItemState', 'RenderedCachedItemState'), "
                             "('TextItem', 'RenderedItem'), ('TextItemState', 'RenderedCachedItemState')]"));
    // A text state lays out text, which this program (no GUI application) cannot;
    // the owner check comes first.
    EXPECT_EQ(script.exec("result = canvas.TextItemState(pi, v)").section(QLatin1Char(':'), 0, 0),
              QStringLiteral("TypeError"));
}

TEST(LabelItemTypesTest, PropertiesReadAndSetThroughTheWrappers)
{
    MainScript script;
    script.exec(QString::fromLatin1(kItemsScript));
    // `expected` is repr text, so strings keep their quotes: the default font family contains
    // single quotes and therefore comes back in double ones. Assigning an empty family reads back
    // as that default.
    const struct
    {
        const char *code;
        const char *expected;
    } rows[] = {
        {"pi.spacing = 7\npi.swatchIndex = 2\nresult = (pi.spacing, pi.swatchIndex)", "(7, 2)"},
        {"pi.fontFamily = ''\nresult = pi.fontFamily", "\"'Helvetica Neue', Helvetica, Arial, 'Lucida Grande', "
                                                       "sans-serif\""},
        {"ti.numRows = 3\nti.cellTitleColumn = 'Name'\nresult = (ti.numRows, ti.cellTitleColumn, ti.elideEnabled)",
         "(3, 'Name', True)"},
        {"ti.borderWidth = 2.5\nresult = ti.borderWidth", "2.5"},
        {"xi.fontBold = True\nxi.numbersPrecision = 4\nresult = (xi.fontWeight, xi.numbersPrecision, xi.fitContent)",
         "(75, 4, False)"},
        {"xi.textLeading = 0.5\nresult = xi.textLeading", "0.5"},
        {"st = canvas.TableItemState(ti, v)\nresult = st.isReferencingItem", "False"},
    };
    for (const auto &row : rows) {
        // Adds the snippet to a failure message; otherwise all rows would fail at the same source
        // line.
        SCOPED_TRACE(row.code);
        EXPECT_EQ(script.exec(QString::fromLatin1(row.code)), QString::fromLatin1(row.expected));
    }
    // Fetches the C++ objects behind the Python names. The first row set spacing to 7 and
    // `fontBold = True` gave weight 75, so the values must have reached the items themselves.
    auto *palette = qobject_cast<PaletteItem *>(script.object("pi"));
    auto *text = qobject_cast<TextItem *>(script.object("xi"));
    ASSERT_TRUE(palette && text);
    EXPECT_EQ(palette->spacing(), 7);
    EXPECT_EQ(text->fontWeight(), 75);
}
