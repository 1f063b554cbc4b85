// The resource and palette scripts run in QML against a real canvas project
// made by a window controller; any QML warning fails a test.
#include "AppTestSupport.h"

#include "model/MetaTypes.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/oboutputquality.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obvariation.h"
#include "renderer/opengl/Texture.h"
#include "ui/application/QmlManager.h"
#include "ui/canvas/CanvasController.h"
#include "ui/canvas/UndoStack.h"
#include "ui/canvas/WindowController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJSValue>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTest>

using Hueloom::Brookhold::Resource;
using Hueloom::Brookhold::ResourceSP;
using Hueloom::Canvas::UI::WindowController;

namespace {

// Runs the PaletteOperations and ResourceUtils scripts from QML and reads their effects back from
// the C++ model. SetUp makes a project through a WindowController, finds its sheet and loads a
// small QML object whose functions forward a function name and its arguments to the scripts. The
// tests reach that object through call, call0 and newPalette, and pass resources to and fro as
// QVariants that hold ResourceHandle pointers. Undo texts, names, swatches and the selected
// palette are then checked in C++. TearDown closes the window and fails the test if any warning
// was gathered since SetUp.
class PaletteScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Hueloom::registerMetaTypes();
        // Warnings gathered up to here are dropped, so TearDown judges this test alone.
        AppTest::takeWarnings();
        m_window = new WindowController(nullptr,
                                        QUrl(m_manager.baseUrl() + QStringLiteral("Hueloom/Dialogs/LegalWindow.qml")),
                                        QVariantMap(), false, false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        m_controller = m_window->createNewCanvasProject(640, 480, QString(), 72);
        ASSERT_TRUE(m_controller && m_controller->project());
        m_project = m_controller->project();
        const ResourceSP documents = m_project->documentsDirectory().resource();
        ASSERT_TRUE(documents);
        // The loop has no early end, so with several documents the last one would give the sheet.
        // A document without sheets yields a null pointer from value(0), which the assertion after
        // the loop catches.
        for (const ResourceSP &child : documents->childResources()) {
            if (auto *document = qobject_cast<Hueloom::Canvas::Document *>(child->asset().data()))
                m_sheet = document->sheets().value(0).data();
        }
        ASSERT_TRUE(m_sheet);

        m_engine.addImportPath(QStringLiteral("qrc:/QML"));
        // The palettes function in the QML below finds the project through this name.
        m_engine.rootContext()->setContextProperty(QStringLiteral("controller"), m_controller);
        m_engine.rootContext()->setContextProperty(QStringLiteral("sheet"), m_sheet);
        m_engine.rootContext()->setContextProperty(QStringLiteral("windowController"), m_window);
        // The palette and resources functions take one list: the first element names the script
        // function and the rest become its arguments, so {"addGroup", palettes} runs
        // ResourceUtils.addGroup(palettes). newPalette adds its colours with a null controller and
        // names them "Swatch 0", "Swatch 1" and so on, names that tests look for later.
        m_engine.loadData(R"(
import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Scripts 2.0
QtObject {
    function palettes() { return BrookholdHelper.getResourceHandlePtr(controller.project.palettesDirectory); }
    function handleOf(resource) { return BrookholdHelper.createResourceHandlePtrFromResource(resource); }
    function newPalette(parent, name, colors) {
        var resource = HueloomHelper.getObject(BrookholdHelper.createResource(parent, ResourceTypes.Palette,
                                                                   HueloomHelper.createPalette(), name, true, true));
        for (var i = 0; colors && i < colors.length; ++i)
            PaletteOperations.addSwatchToPalette(null, handleOf(resource), colors[i], "Swatch " + i);
        return handleOf(resource);
    }
    function palette(args) { return PaletteOperations[args[0]].apply(null, args.slice(1)); }
    function resources(args) { return ResourceUtils[args[0]].apply(null, args.slice(1)); }
}
)",
                          QUrl(QStringLiteral("qrc:/QML/Hueloom/PaletteScriptsTest.qml")));
        // loadData returns nothing; a QML source that fails to load shows up as an empty list of
        // root objects.
        ASSERT_EQ(m_engine.rootObjects().size(), 1);
        m_root = m_engine.rootObjects().first();
        // Steps recorded while the project was made are dropped, so the undo texts seen in a test
        // come from that test.
        m_controller->undoStack()->clear();
    }
    void TearDown() override
    {
        if (m_window)
            m_window->close();
        // Objects released with deleteLater wait for the event loop. Delivering their deletion
        // here means that warnings raised by it still reach the check below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(AppTest::takeWarnings(), QStringList());
    }

    // Functions declared in QML take and return QVariant, hence the argument types. The whole list
    // travels as a single argument, which the QML side takes apart again. When the function cannot
    // be invoked, the result stays an invalid QVariant.
    QVariant call(const char *function, const QVariantList &arguments = {})
    {
        QVariant result;
        QMetaObject::invokeMethod(m_root, function, Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, QVariant::fromValue(arguments)));
        return result;
    }
    // Serves QML functions without parameters: invokeMethod matches the number of arguments, so
    // call, which always passes one, would not find them.
    QVariant call0(const char *function)
    {
        QVariant result;
        QMetaObject::invokeMethod(m_root, function, Q_RETURN_ARG(QVariant, result));
        return result;
    }
    // Returns the handle of a new palette under parent. With no colours given, the loop in QML
    // runs zero times and the palette has no swatches. The colours get the indices 0, 1, 2 in the
    // order of the list, which later tests count on.
    QVariant newPalette(const QVariant &parent, const QString &name, const QVariantList &colors = {})
    {
        QVariant result;
        QMetaObject::invokeMethod(m_root, "newPalette", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, parent),
                                  Q_ARG(QVariant, name), Q_ARG(QVariant, QVariant::fromValue(colors)));
        return result;
    }
    // Gives null when the value is empty or holds another kind of object, so tests can assert on
    // the result directly.
    static Hueloom::Brookhold::ResourceHandle *handle(const QVariant &value)
    {
        return qobject_cast<Hueloom::Brookhold::ResourceHandle *>(value.value<QObject *>());
    }
    // Gives null for an empty handle as well as for an asset that is not a palette. The bare
    // pointer it returns keeps nothing alive, so it is fetched anew for each check.
    static Hueloom::Palette *paletteOf(const QVariant &value)
    {
        auto *h = handle(value);
        return h ? qobject_cast<Hueloom::Palette *>(h->finalAsset().data()) : nullptr;
    }
    QString undoText() const { return m_controller->undoStack()->undoText(); }
    QString selectedPalette() const { return m_sheet->workingVariation()->selectedPalette().stringIdentifier(); }

    // Members are destroyed in reverse order, so the engine and its QML objects go before the
    // manager, and the manager before this one. Keep it first.
    AppTest::LibrarySingletons m_library;
    QmlManager m_manager;
    // Turns null by itself if the window is destroyed early, which is what the test in TearDown
    // relies on.
    QPointer<WindowController> m_window;
    Hueloom::Canvas::UI::CanvasController *m_controller = nullptr;
    Hueloom::Canvas::Project *m_project = nullptr;
    Hueloom::Canvas::SheetItem *m_sheet = nullptr;
    QQmlApplicationEngine m_engine;
    // Belongs to m_engine, as one of its root objects.
    QObject *m_root = nullptr;
};

TEST_F(PaletteScripts, NextHandleWrapsAroundAndStaysWithASingleResource)
{
    const QVariant palettes = call0("palettes");
    call("resources", {"addGroup", palettes});
    call("resources", {"addGroup", palettes});
    QList<Hueloom::Brookhold::ResourceHandle *> groups;
    for (const ResourceSP &child : handle(palettes)->resource()->childResources()) {
        // Other resources in the palettes directory are passed over. The count of two asserted
        // below also requires that the project had no groups of its own.
        if (child->resourceType() == Hueloom::Brookhold::ResourceType_Directory) {
            groups.append(new Hueloom::Brookhold::ResourceHandle(child.data()));
            EXPECT_TRUE(child->name().startsWith(QStringLiteral("New group"))) << child->name().toStdString();
        }
    }
    ASSERT_EQ(groups.size(), 2);
    // These variants hold bare pointers, so the handles in groups must live until the last script
    // call and are deleted only at the end.
    const QVariant three = QVariant::fromValue<QObject *>(groups[0]);
    const QVariant one = QVariant::fromValue<QObject *>(groups[1]);
    const QVariant a = newPalette(three, QStringLiteral("A"));
    const QVariant b = newPalette(three, QStringLiteral("B"));
    const QVariant c = newPalette(three, QStringLiteral("C"));
    const QVariant only = newPalette(one, QStringLiteral("Only"));
    const int type = Hueloom::Brookhold::ResourceType_Palette;

    // The group holds A, B and C in that order. Forward from C wraps round to A, and backward from
    // A wraps round to C. In the group with a single palette, both directions come back to that
    // palette.
    struct Case
    {
        QVariant root, current;
        const char *direction;
        QVariant expected;
    } cases[] = {
        {three, c, "forward", a},  {three, a, "backward", c},    {three, a, "forward", b},
        {three, b, "backward", a}, {one, only, "forward", only}, {one, only, "backward", only},
    };
    for (const Case &x : cases) {
        const QVariant next = call("resources", {"getNextHandle", x.root, x.current, QVariantList{type}, x.direction});
        ASSERT_TRUE(handle(next));
        // Identifiers are compared and not pointers, as two handle objects can name the same
        // resource.
        EXPECT_EQ(handle(next)->stringIdentifier(), handle(x.expected)->stringIdentifier())
            << handle(x.current)->stringIdentifier().toStdString() << " " << x.direction;
    }
    qDeleteAll(groups);
}

TEST_F(PaletteScripts, DuplicatingAPaletteNamesItsCopyAndSelectsIt)
{
    const QVariant brights = newPalette(call0("palettes"), QStringLiteral("Brights"), {QColor(Qt::red)});
    ASSERT_TRUE(handle(brights));
    // The palette was created as plain "Brights", so the dot shows that an extension was put after
    // the name.
    EXPECT_TRUE(handle(brights)->stringIdentifier().contains(QStringLiteral("Brights.")))
        << handle(brights)->stringIdentifier().toStdString();

    // This call passes the sheet, so the copy is expected to become its selected palette. The
    // second call below leaves the sheet empty.
    const QVariant first = call("palette", {"duplicatePalette", QVariant::fromValue<QObject *>(m_controller), brights,
                                            QVariant::fromValue<QObject *>(m_sheet)});
    ASSERT_TRUE(handle(first));
    // Read from the original, so that the expected name "Brights copy." plus extension does not
    // fix which extension palettes have.
    const QString extension = QFileInfo(handle(brights)->resource()->name()).suffix();
    EXPECT_EQ(handle(first)->resource()->name(), QStringLiteral("Brights copy.") + extension);
    EXPECT_EQ(undoText(), QStringLiteral("Duplicate Palette"));
    EXPECT_EQ(selectedPalette(), handle(first)->stringIdentifier());
    ASSERT_TRUE(paletteOf(first));
    EXPECT_EQ(paletteOf(first)->swatches().size(), 1) << "the swatches come along";

    // "Brights copy" is taken by now, so this copy needs a different name that still starts the
    // same way. The selection has to stay on the first copy.
    const QVariant second
        = call("palette", {"duplicatePalette", QVariant::fromValue<QObject *>(m_controller), brights, QVariant()});
    ASSERT_TRUE(handle(second));
    const QString name = handle(second)->resource()->name();
    EXPECT_NE(name, QStringLiteral("Brights copy.") + extension) << "made unique";
    EXPECT_TRUE(name.startsWith(QStringLiteral("Brights copy"))) << name.toStdString();
    EXPECT_EQ(selectedPalette(), handle(first)->stringIdentifier()) << "no sheet given, no selection";
}

TEST_F(PaletteScripts, AddingAColourThePaletteHoldsReturnsTheSwatchAndRecordsNothing)
{
    const QVariant palette = newPalette(call0("palettes"), QStringLiteral("Mixed"), {QColor(Qt::red)});
    // With an empty stack, canUndo below tells whether the call for the colour already there
    // recorded anything.
    m_controller->undoStack()->clear();
    const QVariant controller = QVariant::fromValue<QObject *>(m_controller);

    const QVariant existing = call("palette", {"addSwatchToPalette", controller, palette, QColor(Qt::red)});
    auto *swatch = qobject_cast<Hueloom::Swatch *>(existing.value<QObject *>());
    ASSERT_TRUE(swatch);
    // "Swatch 0" is the name newPalette gave to red, so this shows that the existing swatch came
    // back and not a new one holding the same colour.
    EXPECT_EQ(swatch->owningResource()->name(), QStringLiteral("Swatch 0"));
    EXPECT_EQ(paletteOf(palette)->swatches().size(), 1);
    EXPECT_FALSE(m_controller->undoStack()->canUndo()) << "no undo macro";

    const QVariant added = call("palette", {"addSwatchToPalette", controller, palette, QColor(Qt::blue)});
    auto *blue = qobject_cast<Hueloom::Swatch *>(added.value<QObject *>());
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->color(), QColor(Qt::blue));
    // No name was passed, so the script falls back on this one. The call for "Warm" below passes
    // its own.
    EXPECT_EQ(blue->owningResource()->name(), QStringLiteral("New Swatch"));
    EXPECT_EQ(paletteOf(palette)->swatches().size(), 2);
    EXPECT_EQ(undoText(), QStringLiteral("Add color"));

    // A display colour is stored in its linear form.
    const QColor display(200, 100, 50);
    // The colour has channels between the extremes on purpose: 0 and 255 are the same in display
    // and linear form, so pure red or blue could not show that a conversion took place.
    const QVariant converted
        = call("palette", {"addSwatchToPalette", controller, palette, display, QStringLiteral("Warm"), false});
    auto *warm = qobject_cast<Hueloom::Swatch *>(converted.value<QObject *>());
    ASSERT_TRUE(warm);
    EXPECT_NE(warm->color(), display);
    EXPECT_EQ(warm->owningResource()->name(), QStringLiteral("Warm"));

    // With no palette to add to, the result is empty. TearDown also requires that the script
    // raised no warning on the way.
    EXPECT_FALSE(call("palette", {"addSwatchToPalette", controller, QVariant(), QColor(Qt::green)}).value<QObject *>());
}

// A colour picked for a part becomes a swatch of the palette in the same
// step: undo takes the swatch back out of the palette and out of the
// palette item's picture on the sheet; redo puts it back in both.
TEST_F(PaletteScripts, UndoTakesAnAddedSwatchOutOfThePaletteAndItsPictureAndRedoPutsItBack)
{
    const QVariant palette
        = newPalette(call0("palettes"), QStringLiteral("Pair"), {QColor(Qt::red), QColor(Qt::green)});
    // The item's state is taken from the working variation, so that variation must have this
    // palette selected before anything is drawn.
    m_sheet->workingVariation()->setSelectedPalette(*handle(palette));
    const Hueloom::ObjectPointer<Hueloom::Canvas::PaletteItem> item(
        new Hueloom::Canvas::PaletteItem(m_sheet->owningDocument()));
    item->setSize(300.f, 100.f);
    item->insertToParent(m_sheet, -1, false);
    const auto state = m_sheet->workingVariation()->getStateFor<Hueloom::Canvas::PaletteItemState>(item.data(), false);
    ASSERT_TRUE(state);
    // Only the added swatch may be on the stack, so that a single undo below takes back that step
    // and nothing else.
    m_controller->undoStack()->clear();

    // Reads the palette afresh at each call, so it reflects what undo or redo has just done. Order
    // matters, since the lists are compared whole.
    const auto colours = [&] {
        QList<QColor> found;
        for (const auto &swatch : paletteOf(palette)->swatches())
            if (auto *asset = qobject_cast<Hueloom::Swatch *>(swatch.finalAsset().data()))
                found << asset->color();
        return found;
    };
    const QColor purple(128, 0, 128);
    // Where the item's picture shows the colour.
    const auto shown = [&](const QColor &colour, const QString &name) {
        QMatrix4x4 textureMatrix;
        const OpenGL::Texture texture
            = state->texture(QMatrix4x4(), textureMatrix, Hueloom::Canvas::OutputQualityExport);
        // An invalid texture becomes an empty image, for which the loops below run zero times and
        // the count is 0.
        const QImage picture = texture.isValid() ? texture.toImage(true) : QImage();
        AppTest::saveScreenshot(picture, name);
        int count = 0;
        // Only pixels of exactly this colour count, so blended pixels along an edge are left out.
        // The tests therefore ask for more than 100 pixels and not for an exact area.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixelColor(x, y) == colour ? 1 : 0;
        return count;
    };
    const QList<QColor> before = colours();
    ASSERT_EQ(before.size(), 2);
    // Proves that the item draws at all before a count of zero is relied on further down, since an
    // empty picture counts zero as well.
    ASSERT_GT(shown(QColor(Qt::red), QStringLiteral("PaletteUndoBefore")), 100);
    ASSERT_TRUE(call("palette", {"addSwatchToPalette", QVariant::fromValue<QObject *>(m_controller), palette, purple})
                    .value<QObject *>());
    ASSERT_EQ(colours(), before + QList<QColor>{purple});
    ASSERT_GT(shown(purple, QStringLiteral("PaletteUndoAdded")), 100);

    // One undo has to reverse both the palette and the picture, which is why both are checked
    // after a single call.
    m_controller->undoStack()->undo();
    EXPECT_EQ(colours(), before);
    EXPECT_EQ(shown(purple, QStringLiteral("PaletteUndoUndone")), 0);
    m_controller->undoStack()->redo();
    EXPECT_EQ(colours(), before + QList<QColor>{purple});
    EXPECT_GT(shown(purple, QStringLiteral("PaletteUndoRedone")), 100);
}

TEST_F(PaletteScripts, AColourForAnIndexPastTheEndIsAddedAndOneInsideUpdatesTheSwatch)
{
    const QVariant palette = newPalette(call0("palettes"), QStringLiteral("Three"),
                                        {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)});
    m_sheet->workingVariation()->setSelectedPalette(*handle(palette));
    m_engine.rootContext()->setContextProperty(QStringLiteral("viewerController"), m_controller);
    // The script gets a plain object in the viewer's place, holding just the sheet and the
    // controller.
    QJSValue viewer = m_engine.newObject();
    viewer.setProperty(QStringLiteral("currentSheet"), m_engine.newQObject(m_sheet));
    viewer.setProperty(QStringLiteral("controller"), m_engine.newQObject(m_controller));
    // newQObject can hand an object without a parent over to the script engine, whose garbage
    // collector could then delete it. The sheet and the controller belong to C++, so this is ruled
    // out after the calls to newQObject.
    QQmlEngine::setObjectOwnership(m_sheet, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(m_controller, QQmlEngine::CppOwnership);

    // Makes a swatch that carries only an index, to tell the script which position is meant. The
    // caller owns it.
    auto indexed = [&](int index) {
        auto *swatch = new Hueloom::Swatch();
        swatch->setIndex(index);
        return swatch;
    };
    // The palette's three colours have indices 0 to 2, so index 3 is the first one past the end.
    // Yellow is therefore added as a fourth swatch and not written over one.
    Hueloom::Swatch *old3 = indexed(3);
    Hueloom::Swatch yellow(QColor(Qt::yellow));
    const QVariant added
        = call("palette", {"addNewOrUpdateOldSwatch", QVariant::fromValue(viewer), QVariant::fromValue<QObject *>(old3),
                           QVariant::fromValue<QObject *>(&yellow), false});
    auto *result = qobject_cast<Hueloom::Swatch *>(added.value<QObject *>());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->index(), 3);
    ASSERT_EQ(paletteOf(palette)->swatches().size(), 4);
    EXPECT_EQ(m_sheet->workingVariation()->getSwatchAtIndex(3)->color(), QColor(Qt::yellow));

    // An index inside the palette changes that swatch in place.
    Hueloom::Swatch *old1 = indexed(1);
    Hueloom::Swatch cyan(QColor(Qt::cyan));
    // Index 1 holds green, which becomes cyan. The old swatch passed in is itself the result, and
    // the palette stays at four swatches.
    const QVariant updated
        = call("palette", {"addNewOrUpdateOldSwatch", QVariant::fromValue(viewer), QVariant::fromValue<QObject *>(old1),
                           QVariant::fromValue<QObject *>(&cyan), false});
    EXPECT_EQ(updated.value<QObject *>(), old1);
    EXPECT_EQ(paletteOf(palette)->swatches().size(), 4);
    EXPECT_EQ(m_sheet->workingVariation()->getSwatchAtIndex(1)->color(), QColor(Qt::cyan));

    // A colour the palette holds already gives its index.
    Hueloom::Swatch blue(QColor(Qt::blue));
    // No old swatch is passed here, only the colour. Blue went in third, so index 2 is expected
    // and nothing is added.
    const QVariant found = call("palette", {"addNewOrUpdateOldSwatch", QVariant::fromValue(viewer), QVariant(),
                                            QVariant::fromValue<QObject *>(&blue), false});
    ASSERT_TRUE(qobject_cast<Hueloom::Swatch *>(found.value<QObject *>()));
    EXPECT_EQ(qobject_cast<Hueloom::Swatch *>(found.value<QObject *>())->index(), 2);
    EXPECT_EQ(paletteOf(palette)->swatches().size(), 4);
    // Deleted last, since old1 is compared with a result above and the script calls take both as
    // arguments.
    delete old3;
    delete old1;
}

// A position a stored variation shows is not recoloured behind it: the
// working variation's colour goes into a new swatch, and the stored
// variation keeps its own until it is stored again.
TEST_F(PaletteScripts, APositionAStoredVariationShowsGetsANewSwatchInstead)
{
    const QVariant palette = newPalette(call0("palettes"), QStringLiteral("Shared"),
                                        {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)});
    m_sheet->workingVariation()->setSelectedPalette(*handle(palette));
    QJSValue viewer = m_engine.newObject();
    viewer.setProperty(QStringLiteral("currentSheet"), m_engine.newQObject(m_sheet));
    viewer.setProperty(QStringLiteral("controller"), m_engine.newQObject(m_controller));
    QQmlEngine::setObjectOwnership(m_sheet, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(m_controller, QQmlEngine::CppOwnership);

    // The first position, which the assignment's own count of positions in use leaves out.
    const Hueloom::SwatchSP first(new Hueloom::Swatch());
    first->setIndex(0);
    // Gives the sheet's own colour position 0 the palette's first swatch, red. The variation
    // created next stores that use, so index 0 counts as stored while index 1 does not.
    m_sheet->workingColors()->setObjectSwatch(m_sheet, 0, first.data());
    Hueloom::Canvas::Variation *stored = m_sheet->createAndAddVariation();
    ASSERT_TRUE(stored);
    ASSERT_TRUE(m_sheet->isSwatchIndexStored(0));
    EXPECT_FALSE(m_sheet->isSwatchIndexStored(1));

    // The old swatch is read back from the working colours, so the script gets the swatch actually
    // in use there and not the one made above.
    Hueloom::Swatch *old = m_sheet->workingColors()->getObjectSwatchPtr(m_sheet, 0);
    ASSERT_TRUE(old);
    Hueloom::Swatch aqua(QColor(0, 255, 255));
    const QVariant result
        = call("palette", {"addNewOrUpdateOldSwatch", QVariant::fromValue(viewer), QVariant::fromValue<QObject *>(old),
                           QVariant::fromValue<QObject *>(&aqua), false});
    auto *given = qobject_cast<Hueloom::Swatch *>(result.value<QObject *>());
    ASSERT_TRUE(given);
    // Had index 0 been recoloured, the result would carry 0. Aqua was appended after red, green
    // and blue instead, which makes it 3 and the palette four swatches long.
    EXPECT_EQ(given->index(), 3);
    ASSERT_EQ(paletteOf(palette)->swatches().size(), 4);
    // The palette's position 0 and the stored variation are checked separately, as both must still
    // give red.
    EXPECT_EQ(m_sheet->workingVariation()->getSwatchAtIndex(0)->color(), QColor(Qt::red));
    EXPECT_EQ(stored->getEffectiveColor(m_sheet, 0, QColor()), QColor(Qt::red));
}

TEST_F(PaletteScripts, RemovingTheSelectedPaletteSelectsTheFirstRemaining)
{
    const QVariant palettes = call0("palettes");
    // Start from palettes of the test's own only.
    for (const ResourceSP &child : handle(palettes)->resource()->childResources())
        child->removeFromParent();
    const QVariant first = newPalette(palettes, QStringLiteral("First"));
    const QVariant second = newPalette(palettes, QStringLiteral("Second"));
    m_sheet->workingVariation()->setSelectedPalette(*handle(second));
    // Kept as a string, so it can be compared after each of the two removals.
    const QString firstId = handle(first)->stringIdentifier();

    call("palette", {"removePalette", QVariant::fromValue<QObject *>(m_controller), second});
    EXPECT_EQ(undoText(), QStringLiteral("Remove Palette"));
    // The palettes present at the start were taken out above, so after the removal just "First" is
    // left, and it has to be the one selected.
    EXPECT_EQ(handle(palettes)->resource()->childResources().size(), 1);
    EXPECT_EQ(selectedPalette(), firstId);

    // A palette nobody selects goes without touching the selection.
    const QVariant third = newPalette(palettes, QStringLiteral("Third"));
    call("palette", {"removePalette", QVariant::fromValue<QObject *>(m_controller), third});
    EXPECT_EQ(selectedPalette(), firstId);
}

} // namespace
