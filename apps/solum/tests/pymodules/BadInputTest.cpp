/*
 * Runs a table of bad Python calls through one embedded interpreter and compares the text each
 * call prints with the exact error expected. A setup script first builds a small set of valid
 * objects under short names, and the table's calls use those names both as receivers and as
 * arguments of the wrong type. Each call must print a traceback that ends in its row's message.
 * After the table, a correct call made with the same objects must still print its normal result,
 * so the test depends on the order setup, bad calls, final check.
 */
#include "ScriptSupport.h"

#include "python/utils/PythonInterpreter.h"

#include <gtest/gtest.h>

using namespace ScriptTest;
using Hueloom::Python::Utils::PythonInterpreter;

// Every function and constructor of the two modules, called with wrong
// types and with too few or too many arguments, raises its error through the
// interpreter's output and leaves the interpreter usable.
TEST(BadInputTest, EveryFunctionRefusesWrongArgumentsWithItsOwnMessage)
{
    // One interpreter serves the whole test. The names bound by the setup script have to survive
    // from one run to the next, because the rows and the final check use them without importing or
    // building anything again. A fresh interpreter per row would lose those names, and would also
    // hide damage that one bad call leaves for the next.
    PythonInterpreter interpreter;
    // The literals join into one script, and its order matters: the document needs the project,
    // the sheet needs the document and the variation needs the sheet. Objects such as g and ow are
    // there mostly to be valid values of the wrong type, as in c.Variation(g). sys is imported so
    // that rows can reach sys.stdout. A name that a row uses but that is not bound here gives a
    // NameError, which cannot match the TypeError the row expects, so extend this script before
    // adding rows that need a new object.
    run(interpreter, "import hueloom\nimport hueloom.canvas as c\n"
                     "p = c.Project()\nd = c.Document(p)\ns = c.SheetItem(d)\nv = c.Variation(s)\n"
                     "g = c.GroupItem(d)\now = c.ObjectWithState(d)\nimport hueloom.brookhold as b\n"
                     "import hueloom.utils as u\nimport sys\nm = c.LiveMaterial(d)\ncs = c.ContactSheetItem(d)");
    // A plain aggregate local to the test, filled by position with the call first and the message
    // second. Both members point at string literals, which live for the whole program, so nothing
    // is owned or freed. Swapping or inserting a member changes what every brace pair below means.
    struct Row
    {
        // Python source for a single expression. It may use only the names from the setup script
        // and should not rebind them, since later rows and the final check rely on them. It is
        // converted as Latin-1, so keep it to that character set. The same text also labels the
        // row in a failure report.
        const char *call;
        // The complete end of the expected output, from the exception's type name to the last
        // character, with no trailing white space because the output is trimmed before the
        // comparison. It may span lines: the row that passes only 'x' to initializeProject expects
        // a second line listing the methods of that name. That message says 1 parameters because
        // the method name given to call() is not counted.
        const char *error;
    };
    // The rows fix which complaint wins when several could apply. A wrong count comes before a
    // wrong type: c.ObjectWithState(s, s) passes two sheets where one document belongs and must
    // report 2 given. None has wording of its own, apart from that for other wrong types. A
    // keyword is not counted as a positional argument, so c.Document(project=p) reports 0 given,
    // while openProject names the unexpected keyword instead. In c.GroupItemState(s, 1.5) the
    // message must be about the float, not about s.
    const Row rows[] = {
        // Core module functions.
        {"hueloom.version(1)", "TypeError: hueloom.version() takes no arguments (1 given)"},
        {"hueloom.builddate('x')", "TypeError: hueloom.builddate() takes no arguments (1 given)"},
        {"hueloom.load_effects(1)", "TypeError: load_effects() argument 1 must be str, not int"},
        {"hueloom.load_effects('a', 'b')", "TypeError: load_effects() takes at most 1 argument (2 given)"},
        {"hueloom.configureLogger(3)", "TypeError: configureLogger() argument 1 must be str, not int"},
        {"hueloom.configureLogger('a', 'b')", "TypeError: configureLogger() takes at most 1 argument (2 given)"},
        // Colour and logger: optional floats, and one text to log.
        {"hueloom.Color('red')", "TypeError: must be real number, not str"},
        {"hueloom.Color(1, None)", "TypeError: must be real number, not NoneType"},
        {"hueloom.Color(1, 0, 0, 1, 0)", "TypeError: Color:__init__() takes at most 4 arguments (5 given)"},
        {"hueloom.Logger(1)", "TypeError: Logger:__init__() takes exactly 0 arguments (1 given)"},
        {"hueloom.Logger().write(3)", "TypeError: Expected string as argument"},
        {"hueloom.Logger().write()", "TypeError: Expected string as argument"},
        // Output hook: the interpreter's stdout and stderr.
        {"u.StdOutHook(1)", "TypeError: StdOutHook:__init__() takes exactly 0 arguments (1 given)"},
        {"sys.stdout.write(3)", "TypeError: PyStdOutHook:write() argument 1 must be str, not int"},
        {"sys.stdout.write()", "TypeError: PyStdOutHook:write() takes exactly 1 argument (0 given)"},
        {"sys.stdout.write('a', 'b')", "TypeError: PyStdOutHook:write() takes exactly 1 argument (2 given)"},
        {"sys.stdout.flush(1)", "TypeError: StdOutHook.flush() takes no arguments (1 given)"},
        // Core types: none takes an argument.
        {"hueloom.Object(1)", "TypeError: Object:__init__() takes exactly 0 arguments (1 given)"},
        {"hueloom.Asset(d)", "TypeError: Asset:__init__() takes exactly 0 arguments (1 given)"},
        {"hueloom.Link(1, 2)", "TypeError: Link:__init__() takes exactly 0 arguments (2 given)"},
        {"hueloom.Palette(None)", "TypeError: Palette:__init__() takes exactly 0 arguments (1 given)"},
        {"hueloom.PropertyReference(1)", "TypeError: PropertyReference:__init__() takes exactly 0 arguments (1 given)"},
        {"hueloom.Swatch('red')", "TypeError: Swatch:__init__() takes exactly 0 arguments (1 given)"},
        {"hueloom.SwatchReference(1)", "TypeError: SwatchReference:__init__() takes exactly 0 arguments (1 given)"},
        {"hueloom.Table(1)", "TypeError: Table:__init__() takes exactly 0 arguments (1 given)"},
        {"hueloom.Text(1)", "TypeError: Text:__init__() takes exactly 0 arguments (1 given)"},
        {"hueloom.Texture(1)", "TypeError: Texture:__init__() takes exactly 0 arguments (1 given)"},
        {"hueloom.VectorImage(1)", "TypeError: VectorImage:__init__() takes exactly 0 arguments (1 given)"},
        {"hueloom.HueloomManager(1)", "TypeError: HueloomManager:__init__() takes exactly 0 arguments (1 given)"},
        // Canvas model types.
        {"c.Document()", "TypeError: Document:__init__() takes exactly 1 argument (0 given)"},
        {"c.Document(p, p)", "TypeError: Document:__init__() takes exactly 1 argument (2 given)"},
        {"c.Document(3)", "TypeError: expected 1 argument of type Project, got int"},
        {"c.Document(v)", "TypeError: expected 1 argument of type Project, got Variation"},
        {"c.Document(None)", "TypeError: Document:__init__ - expected an object of type Project, got None"},
        {"c.Document(project=p)", "TypeError: Document:__init__() takes exactly 1 argument (0 given)"},
        {"c.Project(p)", "TypeError: Project:__init__() takes exactly 0 arguments (1 given)"},
        {"c.ObjectWithState(s, s)", "TypeError: ObjectWithState:__init__() takes exactly 1 argument (2 given)"},
        {"c.ObjectWithState(p)", "TypeError: expected 1 argument of type Document, got Project"},
        {"c.ObjectWithState()", "TypeError: ObjectWithState:__init__() takes exactly 1 argument (0 given)"},
        {"c.LinkedItemsGroup()", "TypeError: LinkedItemsGroup:__init__() takes exactly 1 argument (0 given)"},
        {"c.LinkedItemsGroup(d, d)", "TypeError: LinkedItemsGroup:__init__() takes exactly 1 argument (2 given)"},
        {"c.LinkedItemsGroup(s)", "TypeError: expected 1 argument of type Document, got SheetItem"},
        {"c.LinkedItemsGroup(None)",
         "TypeError: LinkedItemsGroup:__init__ - expected an object of type Document, got None"},
        {"c.LinkedItemsGroup(document=d)", "TypeError: LinkedItemsGroup:__init__() takes exactly 1 argument (0 given)"},
        {"c.ObjectState(ow)", "TypeError: ObjectState:__init__() takes exactly 2 arguments (1 given)"},
        {"c.ObjectState(ow, v, v)", "TypeError: ObjectState:__init__() takes exactly 2 arguments (3 given)"},
        {"c.ObjectState(d, v)", "TypeError: expected 1 argument of type ObjectWithState, got Document"},
        {"c.ObjectState(ow, s)", "TypeError: expected 1 argument of type Variation, got SheetItem"},
        {"c.ObjectState(ow, None)", "TypeError: ObjectState:__init__ - expected an object of type Variation, got None"},
        {"c.EdgeAnchor('x')", "TypeError: expected 1 argument of type BaseItem, got str"},
        {"c.EdgeAnchor(None)", "TypeError: EdgeAnchor:__init__ - expected an object of type BaseItem, got None"},
        {"c.EdgeAnchor()", "TypeError: EdgeAnchor:__init__() takes exactly 1 argument (0 given)"},
        {"c.Variation(d)", "TypeError: expected 1 argument of type SheetItem, got Document"},
        {"c.Variation(g)", "TypeError: expected 1 argument of type SheetItem, got GroupItem"},
        {"c.Variation(None)", "TypeError: Variation:__init__ - expected an object of type SheetItem, got None"},
        {"c.Variation(s, s)", "TypeError: Variation:__init__() takes exactly 1 argument (2 given)"},
        {"c.BaseItemReference(s)", "TypeError: BaseItemReference:__init__() takes exactly 0 arguments (1 given)"},
        {"c.Transform()", "TypeError: Can't instantiate abstract class Transform"},
        {"c.Project.openProject(3)", "TypeError: expected 1 argument of type string, ResourceHandle, ResourceLocked or "
                                     "Resource (or derived), got int"},
        {"c.Project.openProject(d)",
         "TypeError: expected 1 argument of type string, ResourceHandle, ResourceLocked or Resource (or derived), got "
         "Document"},
        {"c.Project.openProject()", "TypeError: Project:openProject() takes exactly 1 argument (0 given)"},
        {"c.Project.openProject('a', 'b')", "TypeError: Project:openProject() takes exactly 1 argument (2 given)"},
        {"c.Project.openProject('a', allowOutside=True)",
         "TypeError: Project:openProject() got an unexpected keyword argument 'allowOutside'"},
        // Item and state types.
        {"c.BaseItem(d)", "TypeError: Can't instantiate abstract class BaseItem"},
        {"c.BaseItemState(s, v)", "TypeError: Can't instantiate abstract class BaseItemState"},
        {"c.RenderedItem(d)", "TypeError: Can't instantiate abstract class RenderedItem"},
        {"c.RenderedItemState(ow, v)", "TypeError: expected 1 argument of type RenderedItem, got ObjectWithState"},
        {"c.RenderedCachedItemState(d, v)", "TypeError: expected 1 argument of type RenderedItem, got Document"},
        {"c.RenderedCachedItemState(s)",
         "TypeError: RenderedCachedItemState:__init__() takes exactly 2 arguments (1 given)"},
        {"c.RenderedCachedItemState(s, v, v)",
         "TypeError: RenderedCachedItemState:__init__() takes exactly 2 arguments (3 given)"},
        {"c.MultiPartItem(d)", "TypeError: Can't instantiate abstract class MultiPartItem"},
        {"c.MultiPartItemState(s, v)", "TypeError: Can't instantiate abstract class MultiPartItemState"},
        {"c.ContactSheetItem(p)", "TypeError: expected 1 argument of type Document, got Project"},
        {"c.ContactSheetItem()", "TypeError: ContactSheetItem:__init__() takes exactly 1 argument (0 given)"},
        {"c.ContactSheetItem(d, d)", "TypeError: ContactSheetItem:__init__() takes exactly 1 argument (2 given)"},
        {"c.ContactSheetItem(None)",
         "TypeError: ContactSheetItem:__init__ - expected an object of type Document, got None"},
        {"c.ContactSheetItemState(s, v)", "TypeError: expected 1 argument of type ContactSheetItem, got SheetItem"},
        {"c.ContactSheetItemState(cs)",
         "TypeError: ContactSheetItemState:__init__() takes exactly 2 arguments (1 given)"},
        {"c.ContactSheetItemState(cs, v, v)",
         "TypeError: ContactSheetItemState:__init__() takes exactly 2 arguments (3 given)"},
        {"c.ContactSheetItemState(cs, d)", "TypeError: expected 1 argument of type Variation, got Document"},
        {"c.ImageItem()", "TypeError: ImageItem:__init__() takes exactly 1 argument (0 given)"},
        {"c.ImageItemState(c.ImageItem(d))",
         "TypeError: ImageItemState:__init__() takes exactly 2 arguments (1 given)"},
        {"c.ImageItemState(g, v)", "TypeError: expected 1 argument of type ImageItem, got GroupItem"},
        {"c.LiveMaterial(3)", "TypeError: expected 1 argument of type Document, got int"},
        {"c.LiveMaterial()", "TypeError: LiveMaterial:__init__() takes exactly 1 argument (0 given)"},
        {"c.LiveMaterial(None)", "TypeError: LiveMaterial:__init__ - expected an object of type Document, got None"},
        {"c.LiveMaterial(d, d)", "TypeError: LiveMaterial:__init__() takes exactly 1 argument (2 given)"},
        {"c.LiveMaterialState(ow, v)", "TypeError: expected 1 argument of type LiveMaterial, got ObjectWithState"},
        {"c.LiveMaterialState(m)", "TypeError: LiveMaterialState:__init__() takes exactly 2 arguments (1 given)"},
        {"c.LiveMaterialState(m, v, v)", "TypeError: LiveMaterialState:__init__() takes exactly 2 arguments (3 given)"},
        {"c.LiveMaterialState(m, None)",
         "TypeError: LiveMaterialState:__init__ - expected an object of type Variation, got None"},
        {"c.Exporter(1)", "TypeError: Exporter:__init__() takes exactly 0 arguments (1 given)"},
        {"c.RenderedItemState(s)", "TypeError: RenderedItemState:__init__() takes exactly 2 arguments (1 given)"},
        {"c.GroupItem()", "TypeError: GroupItem:__init__() takes exactly 1 argument (0 given)"},
        {"c.GroupItem(s)", "TypeError: expected 1 argument of type Document, got SheetItem"},
        {"c.GroupItemState(s, 1.5)", "TypeError: expected 1 argument of type Variation, got float"},
        {"c.GroupItemState(v, v)", "TypeError: expected 1 argument of type GroupItem, got Variation"},
        {"c.SheetItem(d, d)", "TypeError: SheetItem:__init__() takes exactly 1 argument (2 given)"},
        {"c.SheetItem([])", "TypeError: expected 1 argument of type Document, got list"},
        {"c.SheetItemState(g, v)", "TypeError: expected 1 argument of type SheetItem, got GroupItem"},
        {"c.SheetItemState(s, v, 1)", "TypeError: SheetItemState:__init__() takes exactly 2 arguments (3 given)"},
        // Resource handles.
        {"b.ResourceHandle(3)", "TypeError: expected 1 argument of type string, ResourceHandle, ResourceLocked or "
                                "Resource (or derived), got int"},
        {"b.ResourceHandle(['/a'])",
         "TypeError: expected 1 argument of type string, ResourceHandle, ResourceLocked or Resource (or derived), got "
         "list"},
        {"b.ResourceHandle('/a', '/b')", "TypeError: ResourceHandle:__init__() takes at most 1 argument (2 given)"},
        {"p.call('initializeProject', 'x')",
         "TypeError: Hueloom::Canvas::Project::initializeProject - no such method found that takes 1 parameters\n"
         "Its methods of that name: initializeProject(QString,QString)"},
        {"p.call('initializeProject', 1, 2)",
         "TypeError: Hueloom::Canvas::Project::initializeProject expects argument 1 to be str, int given"},
    };
    // The checks in the body are EXPECT macros, so a failing row is recorded and the remaining
    // rows still run. Rows share the interpreter and run in table order. The check after the loop
    // builds a state from the same s and v, and its output is compared untrimmed, including the
    // newline that print adds.
    for (const Row &row : rows) {
        // Adds the call's text to any failure reported until this iteration ends. Without it,
        // failures from different rows would all point at the same source lines, and only the
        // printed output would hint at the call behind them.
        SCOPED_TRACE(row.call);
        // The error arrives as text in the returned output, so a raised Python exception does not
        // end the loop. A call that is wrongly accepted yields no traceback and fails the checks
        // below.
        const QString output = run(interpreter, QString::fromLatin1(row.call));
        // Nothing may be printed before the traceback. The second check trims the final newline
        // and puts one in front of the expected text, so the message must begin its own line: for
        // hueloom.version(1), the output has to end with a line break followed by exactly
        // "TypeError: hueloom.version() takes no arguments (1 given)". A longer line that merely
        // ends with the same words does not pass.
        EXPECT_TRUE(output.startsWith(QStringLiteral("Traceback"))) << output.toStdString();
        // The exception's line, and the notes the traceback shows after it.
        EXPECT_TRUE(output.trimmed().endsWith(QLatin1Char('\n') + QString::fromLatin1(row.error)))
            << output.toStdString();
    }
    // Nothing of it broke the interpreter or the objects it holds.
    EXPECT_EQ(run(interpreter, "print(type(c.SheetItemState(s, v)).__name__, s.owningDocument is not None)"),
              QStringLiteral("SheetItemState True\n"));
}
