// What help() and dir() tell a script about the modules and their types.
#include "ScriptSupport.h"

#include <gtest/gtest.h>

using namespace ScriptTest;

namespace {

TEST(HelpTest, EachModuleListsItsTypesWithTheirPropertiesAndMethods)
{
    MainScript script;
    script.exec(QStringLiteral("import pydoc, hueloom, hueloom.canvas, hueloom.brookhold, hueloom.slx"));
    struct Row
    {
        const char *module;
        const char *type;
        const char *property;
    };
    const Row rows[] = {
        {"hueloom", "Object", "  identifier: int"},
        {"hueloom.canvas", "Document", "  dpi: "},
        {"hueloom.brookhold", "Resource", "  resourceType: int (read-only)"},
        {"hueloom.slx", "Project", "  looks: list of Look"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.module);
        const QString module = QString::fromLatin1(row.module);
        const QString type = module + QLatin1Char('.') + QString::fromLatin1(row.type);
        // Every type of the module says it is the module's, so help() lists it.
        EXPECT_EQ(script.exec(QStringLiteral("m = %1\nresult = sorted({t.__module__ for t in vars(m).values() "
                                             "if isinstance(t, type)})")
                                  .arg(module)),
                  QStringLiteral("['%1']").arg(module));
        EXPECT_EQ(script.exec(QStringLiteral("t = pydoc.render_doc(%1, renderer=pydoc.plaintext)\n"
                                             "result = 'CLASSES' in t, 'class %2(' in t")
                                  .arg(module, QString::fromLatin1(row.type))),
                  QStringLiteral("(True, True)"));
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

TEST(HelpTest, DirOfAWrapperListsItsProperties)
{
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b"));
    EXPECT_EQ(script.exec("r = b.Resource()\nn = dir(r)\n"
                          "result = [p in n for p in ('resourceType', 'isModified', 'name', 'children', 'call')], "
                          "n == sorted(n)"),
              QStringLiteral("([True, True, True, True, True], True)"));
}

} // namespace
