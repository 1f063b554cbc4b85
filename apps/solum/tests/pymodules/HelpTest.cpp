// What help() and dir() tell a script about the modules and their types.
#include "ScriptSupport.h"

#include <gtest/gtest.h>

using namespace ScriptTest;

namespace {

// Checks the help text from two sides for one sample type per module: the page pydoc renders for
// the whole module, and the type's own docstring, which must open with the type's name and a colon
// and hold the sample property.
TEST(HelpTest, EachModuleListsItsTypesWithTheirPropertiesAndMethods)
{
    MainScript script;
    // The imported names stay bound in the script, so the later snippets use pydoc and the modules
    // without importing them again.
    script.exec(QStringLiteral("import pydoc, hueloom, hueloom.canvas, hueloom.brookhold, hueloom.slx"));
    struct Row
    {
        const char *module;
        const char *type;
        // Compared as the start of a docstring line, so the two leading spaces count. A full entry
        // such as "  looks: list of Look" fixes the type too, while "  dpi: " leaves it open.
        const char *property;
    };
    // One row per module. The read-only mark is part of the property's line, so the Resource row
    // also checks that a property without a setter is labelled as such.
    const Row rows[] = {
        {"hueloom", "Object", "  identifier: int"},
        {"hueloom.canvas", "Document", "  dpi: "},
        {"hueloom.brookhold", "Resource", "  resourceType: int (read-only)"},
        {"hueloom.slx", "Project", "  looks: list of Look"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.module);
        const QString module = QString::fromLatin1(row.module);
        // The dotted path is put into the Python code as an expression, for example
        // hueloom.canvas.Document, which works because the modules were imported under their full
        // names.
        const QString type = module + QLatin1Char('.') + QString::fromLatin1(row.type);
        // Every type of the module says it is the module's, so help() lists it.
        EXPECT_EQ(script.exec(QStringLiteral("m = %1\nresult = sorted({t.__module__ for t in vars(m).values() "
                                             "if isinstance(t, type)})")
                                  .arg(module)),
                  QStringLiteral("['%1']").arg(module));
        // The plaintext renderer leaves out the overstrike characters pydoc uses for bold, which
        // would break the plain substring search. The open bracket after the type name keeps a
        // longer name that merely starts the same, such as DocumentX for Document, from matching.
        EXPECT_EQ(script.exec(QStringLiteral("t = pydoc.render_doc(%1, renderer=pydoc.plaintext)\n"
                                             "result = 'CLASSES' in t, 'class %2(' in t")
                                  .arg(module, QString::fromLatin1(row.type))),
                  QStringLiteral("(True, True)"));
        // For the Project row this asks whether hueloom.slx.Project.__doc__ starts with "Project:
        // " and has a line beginning "  looks: list of Look". The comparison is made line by line,
        // so the text can't match in the middle of a description.
        EXPECT_EQ(
            script.exec(QStringLiteral("d = %1.__doc__\n"
                                       "result = d.startswith('%2: '), any(l.startswith('%3') for l in d.splitlines())")
                            .arg(type, QString::fromLatin1(row.type), QString::fromLatin1(row.property))),
            QStringLiteral("(True, True)"));
    }
    // Methods reached by name carry their Python types.
    EXPECT_EQ(script.exec("result = \"  call('save', interactive: bool, saveMode: SaveMode) -> str\" in "
                          "hueloom.brookhold.Resource.__doc__.splitlines()"),
              QStringLiteral("True"));
}

// Walks the docstrings of the types in five modules and relies on their layout: an entry is
// indented by two spaces, and its description follows on the next line, indented by at least six
// and at least ten characters long. An empty line is appended to each docstring so that an entry
// at the very end has a next line to look at and is reported as missing. Types without a docstring
// are skipped, so the floors of more than 100 methods and 300 properties keep the test from
// passing when nothing was found.
TEST(HelpTest, EveryMethodOfEveryTypeHasADescription)
{
    // The property scan follows section headings, the lines that start without a space, and takes
    // entries only under one that begins with Properties. Lines with a third space are
    // descriptions and are not counted. Entries that fail are collected with module and type name,
    // so a failure shows all of them at once.
    MainScript script;
    // A method's line is followed by its description, indented further.
    EXPECT_EQ(script.exec("import hueloom, hueloom.canvas, hueloom.brookhold, hueloom.slx, hueloom.utils\n"
                          "missing = []\n"
                          "count = 0\n"
                          "for m in (hueloom, hueloom.canvas, hueloom.brookhold, hueloom.slx, hueloom.utils):\n"
                          "    for n, t in vars(m).items():\n"
                          "        if not isinstance(t, type) or not t.__doc__:\n"
                          "            continue\n"
                          "        lines = t.__doc__.splitlines() + ['']\n"
                          "        for i, l in enumerate(lines):\n"
                          "            if l.startswith(\"  call('\"):\n"
                          "                count += 1\n"
                          "                d = lines[i + 1]\n"
                          "                if not d.startswith('      ') or len(d.strip()) < 10:\n"
                          "                    missing.append(m.__name__ + '.' + n + ': ' + l.strip())\n"
                          "result = missing, count > 100"),
              QStringLiteral("([], True)"));
    // So is each property's line, in the properties section.
    EXPECT_EQ(script.exec("missing = []\n"
                          "count = 0\n"
                          "for m in (hueloom, hueloom.canvas, hueloom.brookhold, hueloom.slx, hueloom.utils):\n"
                          "    for n, t in vars(m).items():\n"
                          "        if not isinstance(t, type) or not t.__doc__:\n"
                          "            continue\n"
                          "        lines = t.__doc__.splitlines() + ['']\n"
                          "        section = ''\n"
                          "        for i, l in enumerate(lines):\n"
                          "            if l and not l.startswith(' '):\n"
                          "                section = l\n"
                          "            elif section.startswith('Properties') and l.startswith('  ') and l[2] != ' ':\n"
                          "                count += 1\n"
                          "                d = lines[i + 1]\n"
                          "                if not d.startswith('      ') or len(d.strip()) < 10:\n"
                          "                    missing.append(m.__name__ + '.' + n + ': ' + l.strip())\n"
                          "result = missing, count > 300"),
              QStringLiteral("([], True)"));
    // The description of a method stands under its signature.
    EXPECT_EQ(script.exec("l = hueloom.Object.__doc__.splitlines()\n"
                          "i = l.index(\"  call('isBeingMoved') -> bool\")\n"
                          "result = l[i + 1].strip()"),
              QStringLiteral("'Whether the object is in the middle of a move to another parent.'"));
    // A name that means something else on one class gets that class's line.
    EXPECT_EQ(script.exec("def said(t, p):\n"
                          "    l = t.__doc__.splitlines()\n"
                          "    return [l[i + 1].strip() for i, x in enumerate(l) if x.startswith('  ' + p + ': ')][0]\n"
                          "result = (said(hueloom.Object, 'name'), said(hueloom.brookhold.ResourceHandle, 'name'), "
                          "said(hueloom.slx.Project, 'looks'), said(hueloom.canvas.SlxItemState, 'looks'))"),
              QStringLiteral("(\"The object's name.\", 'The name of the resource the handle leads to.', "
                             "'The looks of the 3D asset.', "
                             "\"The choice of the look the state shows, among the 3D asset's looks.\")"));
}

// Covers Variant and VariationFilterAsset from the help page down to live objects, including a
// Variant that a script gets from an item state instead of making it.
TEST(HelpTest, TheVariantAndRuleSetTypesAreListedWithTheirDescriptions)
{
    MainScript script;
    script.exec(QStringLiteral("import pydoc, hueloom"));
    // pydoc writes the base in brackets after the class name, so this fixes the base types as
    // well: Object for Variant, Asset for VariationFilterAsset.
    EXPECT_EQ(script.exec("t = pydoc.render_doc(hueloom, renderer=pydoc.plaintext)\n"
                          "result = 'class Variant(Object)' in t, 'class VariationFilterAsset(Asset)' in t"),
              QStringLiteral("(True, True)"));
    // The property is looked up as a whole line, so any addition to it, such as a read-only mark,
    // would fail the check.
    EXPECT_EQ(script.exec("result = hueloom.Variant.__doc__.startswith('Variant: The choice of one resource'), "
                          "'  variantIndex: int' in hueloom.Variant.__doc__.splitlines()"),
              QStringLiteral("(True, True)"));
    // The docstring is split once for the property and once for the method, and both must be
    // complete lines, the return type of addJoinRow included.
    EXPECT_EQ(script.exec("d = hueloom.VariationFilterAsset.__doc__\n"
                          "result = d.startswith('VariationFilterAsset: A rule set:'), "
                          "'  filterText: str' in d.splitlines(), \"  call('addJoinRow') -> None\" in d.splitlines()"),
              QStringLiteral("(True, True, True)"));
    // A script makes either and reads what it holds.
    EXPECT_EQ(script.exec("v = hueloom.Variant()\nr = hueloom.VariationFilterAsset()\n"
                          "result = type(v).__name__, v.variantIndex, type(r).__name__, r.filterText"),
              QStringLiteral("('Variant', 0, 'VariationFilterAsset', '')"));
    // An item state's picture choice comes as the type help() describes.
    EXPECT_EQ(script.exec("import hueloom.canvas as canvas\nd = canvas.Document(canvas.Project())\n"
                          "s = canvas.SheetItem(d)\ni = canvas.ImageItem(d)\n"
                          "result = type(canvas.ImageItemState(i, s.workingVariation).source).__name__"),
              QStringLiteral("'Variant'"));
}

// dir() is asked about an instance here, not about the type, because that is what a script writer
// has at hand when exploring a wrapper.
TEST(HelpTest, DirOfAWrapperListsItsProperties)
{
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b"));
    // The list mixes properties with the method call, so offering the properties must not push the
    // ordinary methods out of dir(). The names are tested one by one, which lets a failure show
    // which of them is absent.
    EXPECT_EQ(script.exec("r = b.Resource()\nn = dir(r)\n"
                          "result = [p in n for p in ('resourceType', 'isModified', 'name', 'children', 'call')], "
                          "n == sorted(n)"),
              QStringLiteral("([True, True, True, True, True], True)"));
}

} // namespace
