#pragma once

// The canvas viewer in a window of its own, over the fixture's project: the
// set-up the viewer, the insertion and selection scripts, the anchors editor
// and the properties panels share.

#include "QmlPanelTestSupport.h"

#include "model/MetaTypes.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/obtransform.h"
#include "ui/canvas/UndoStack.h"

#include <QSurfaceFormat>
#include <QTest>

#include <initializer_list>
#include <memory>

namespace CanvasViewerTest {

using namespace CanvasTest;
using Hueloom::Canvas::UI::UndoStack;

// The fixture's project with its document listed in the project folder (when
// asked) and image items on the sheet: the set-up of the canvas's QML tests.
class CanvasItemsFixture : public PanelTest::QmlPanelFixture
{
protected:
    explicit CanvasItemsFixture(QSizeF sheetSize, bool listsDocument = true)
        : m_sheetSize(sheetSize)
        , m_listsDocument(listsDocument)
    {
    }

    void SetUp() override
    {
        QmlPanelFixture::SetUp();
        // As the program does at start-up.
        Hueloom::registerMetaTypes();
        qRegisterMetaType<QList<QObject *>>("QList<QObject*>");
        qRegisterMetaType<Hueloom::Canvas::LinkedSheets *>("Hueloom::Canvas::LinkedSheets*");
        if (m_listsDocument)
            documentResource
                = addChild(projectFolder, QStringLiteral("Doc.hdm"), ResourceType_CanvasDocument, document.data());
        sheet->setSize(m_sheetSize);
    }
    void TearDown() override
    {
        if (window)
            window->close();
        m_engine.reset();
        stack.reset();
        items.clear();
        documentResource = nullptr;
        QmlPanelFixture::TearDown();
    }

    // An image item at `box` on the sheet (or `on`), in front of those before.
    Hueloom::Canvas::ImageItem *addItem(const QString &name, QRectF box, SheetItem *on = nullptr)
    {
        ObjectPointer<Hueloom::Canvas::ImageItem> item(new Hueloom::Canvas::ImageItem(document.data()));
        item->setName(name);
        item->setSize(box.size());
        item->insertToParent(on ? on : sheet.data(), -1, false);
        state(item.data())->localTransform()->setPosition(QVector2D(float(box.x()), float(box.y())));
        // Each new item in front of the ones before, as insertion does.
        state(item.data())->localTransform()->setZIndex(float(items.size() + 1));
        items.append(item);
        return item.data();
    }
    static BaseItemState *state(BaseItem *item)
    {
        return qobject_cast<BaseItemState *>(item->owningSheet()->workingVariation()->getStateFor(item).data());
    }
    static QVariant list(std::initializer_list<BaseItem *> of)
    {
        QVariantList result;
        for (BaseItem *each : of)
            result.append(QVariant::fromValue<QObject *>(each));
        return result;
    }

    ResourceSP documentResource;
    std::unique_ptr<UndoStack> stack;
    // Every item a test made, kept until the tear-down.
    QList<ObjectPointer<BaseItem>> items;
    QQuickWindow *window = nullptr;

private:
    QSizeF m_sheetSize;
    bool m_listsDocument;
};

class ViewerFixture : public CanvasItemsFixture
{
protected:
    explicit ViewerFixture(QSizeF sheetSize)
        : CanvasItemsFixture(sheetSize)
    {
    }

    void SetUp() override
    {
        // The canvas renderer's shaders need a 3.2 core context in the window.
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        m_previousFormat = format;
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setVersion(3, 2);
        QSurfaceFormat::setDefaultFormat(format);
        CanvasItemsFixture::SetUp();
        sheet->setName(QStringLiteral("First"));
    }
    void TearDown() override
    {
        CanvasItemsFixture::TearDown();
        QSurfaceFormat::setDefaultFormat(m_previousFormat);
    }

    // The viewer of `qml` with the project open, its camera one canvas unit a pixel.
    bool openViewer(const QByteArray &qml, int width, int height, const QByteArray &imports = {})
    {
        stack = std::make_unique<UndoStack>(project);
        stack->registerProject();
        window = load(qml, width, height, imports);
        if (!window)
            return false;
        viewer = child<QQuickItem>(window, "viewer");
        QMetaObject::invokeMethod(viewer, "openProject",
                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(project.data())),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(stack.get())));
        if (!QTest::qWaitFor([&] { return viewer->property("currentSheet").value<QObject *>() != nullptr; }))
            return false;
        viewer->setProperty("cameraZoom", 1.0);
        return true;
    }
    QPoint at(double x, double y)
    {
        QVariant result;
        QMetaObject::invokeMethod(viewer, "toWindow", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, x),
                                  Q_ARG(QVariant, y));
        return viewer->mapToScene(result.toPointF()).toPoint();
    }
    QVariant call(const char *method, QVariant a = {}, QVariant b = {}, QVariant c = {})
    {
        QVariant result;
        bool ok = false;
        if (c.isValid())
            ok = QMetaObject::invokeMethod(viewer, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a),
                                           Q_ARG(QVariant, b), Q_ARG(QVariant, c));
        else if (a.isValid())
            ok = QMetaObject::invokeMethod(viewer, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a));
        else
            ok = QMetaObject::invokeMethod(viewer, method, Q_RETURN_ARG(QVariant, result));
        EXPECT_TRUE(ok) << method;
        return result;
    }

    QQuickItem *viewer = nullptr;

private:
    QSurfaceFormat m_previousFormat;
};

} // namespace CanvasViewerTest
