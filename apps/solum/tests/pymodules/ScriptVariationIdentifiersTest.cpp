// Variations a script makes are told apart by identifier, as the selection
// and its undo steps find them by it.
#include "ScriptSupport.h"

#include <gtest/gtest.h>

using namespace ScriptTest;

namespace {

const char *kSheet = "p = canvas.Project()\n"
                     "d = canvas.Document(p)\n"
                     "s = canvas.SheetItem(d)\n"
                     "def add(name):\n"
                     "    v = canvas.Variation(s)\n"
                     "    v.name = name\n"
                     "    s.call('addVariation', v)\n"
                     "    return v\n";

} // namespace

// Made and added one after the other, each new variation is numbered after
// the stored ones (the smallest free number from their count up), and the
// selection by identifier finds the one meant.
TEST(ScriptVariationIdentifiersTest, EachAddedVariationGetsAnIdentifierOfItsOwn)
{
    MainScript script;
    EXPECT_EQ(script.exec(QString::fromLatin1(kSheet)
                          + "for n in ('Coral', 'Meadow', 'Ocean'): add(n)\n"
                            "s.selectedVariationId = 2\n"
                            "result = ([v.identifier for v in s.variations], s.selectedVariationPtr.name)"),
              QStringLiteral("([0, 1, 2], 'Ocean')"));
    // Numbers a script gave itself are kept and skipped; the working
    // variation keeps its -1.
    EXPECT_EQ(script.exec(QString::fromLatin1(kSheet)
                          + "add('A').identifier = 5\n"
                            "add('B')\n"
                            "add('C')\n"
                            "result = ([v.identifier for v in s.variations], s.workingVariation.identifier)"),
              QStringLiteral("([5, 1, 2], -1)"));
}
