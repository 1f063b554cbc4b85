#pragma once

#include "CanvasTestSupport.h"

#include "model/canvas/obdocumentjson.h"
#include "model/canvas/oblinkedsheets.h"
#include "ui/canvas/UndoStack.h"

#include <memory>

namespace UndoTest {

using namespace CanvasTest;
using Hueloom::Canvas::UI::UndoStack;

// The canvas fixture with its document stored as a resource of the project
// folder, and an undo stack registered on the project.
class UndoFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        qRegisterMetaType<QList<QObject *>>("QList<QObject*>");
        qRegisterMetaType<Hueloom::Canvas::LinkedSheets *>("Hueloom::Canvas::LinkedSheets*");
        documentResource
            = addChild(projectFolder, QStringLiteral("Doc.hdm"), ResourceType_CanvasDocument, document.data());
        stack = std::make_unique<UndoStack>(project);
        stack->registerProject();
    }
    void TearDown() override
    {
        stack.reset();
        documentResource = nullptr;
        CanvasFixture::TearDown();
    }

    QByteArray json() const { return Hueloom::Canvas::DocumentWriter(document.data()).writeJson(nullptr); }
    QUndoStack &undoStack() { return stack->stack(); }

    ResourceSP documentResource;
    std::unique_ptr<UndoStack> stack;
};

} // namespace UndoTest
