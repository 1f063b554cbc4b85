// The text item editor: the document mirrors the item's text both ways,
// forwarded keys and pointer presses edit it, and the viewport shows the
// painted text, uploaded whole or by the changed rectangle.
#include "ExportTestSupport.h"
#include "LogRecorder.h"

#include "model/base/Text.h"
#include "model/canvas/items/obtextitem.h"
#include "renderer/canvas/obrendernodesynchronizer.h"
#include "ui/canvas/CanvasViewport.h"
#include "ui/canvas/TextItemEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>

using namespace ExportTest;
using Hueloom::Canvas::UI::CanvasViewport;
using Hueloom::Canvas::UI::TextItemEditor;
using HueloomTest::LogRecorder;

namespace {

// Sets up a 600 x 300 sheet with one text item whose source is a text resource holding "Hello",
// and an editor on a viewport of the sheet's size at zoom 1. The editor starts without a state, so
// each test attaches it with setCurrentItemState() when it is ready to observe the effects.
class TextEditorFixture : public ExportFixture
{
protected:
    void SetUp() override
    {
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        ExportFixture::SetUp();
        // Registers the pointer type under this exact name, so that Qt can carry it in queued
        // calls and in recorded signal arguments.
        qRegisterMetaType<Hueloom::Object *>("Hueloom::Object*");
        // There are 72 points to the inch, so at this resolution one point is one pixel.
        document->setDpi(72);
        sheet->setSize(QSizeF(600, 300));
        texts = addChild(projectFolder, QStringLiteral("texts"), ResourceType_Directory);
        text = TextSP(new Text());
        text->setText(QStringLiteral("Hello"));
        const ResourceSP resource = addChild(texts, QStringLiteral("a.txt"), ResourceType_Text, text.data());
        item = TextItemSP(new TextItem(document.data()));
        item->setSize(QSizeF(400, 100));
        item->setBrookhold(ResourceHandle(texts));
        item->insertToParent(sheet.data(), -1, false);
        state = sheet->workingVariation()->getStateFor<TextItemState>(item.data(), false);
        // The variant is the resource made above, a child of the folder the item was given; from
        // here on the state's text is that of `text`.
        state->source()->setVariant(ResourceHandle(resource));
        viewport = std::make_unique<CanvasViewport>();
        viewport->setSize(QSizeF(600, 300));
        viewport->setCameraZoom(1.0);
        editor = std::make_unique<TextItemEditor>(viewport.get());
    }
    void TearDown() override
    {
        // The editor refers to the viewport by raw pointer and goes first; both are gone before
        // the state, the item and the text they may show are released.
        editor.reset();
        viewport.reset();
        state = nullptr;
        item = nullptr;
        text = nullptr;
        texts = nullptr;
        ExportFixture::TearDown();
    }

    // Two passes, so that events posted while the first one runs, such as a render following an
    // update, are handled as well.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Sends a key press and its release straight to the editor, with no window or real keyboard
    // focus involved.
    void type(int key, const QString &characters)
    {
        editor->onKeyEvent(true, key, Qt::NoModifier, 0, characters, false, 1);
        editor->onKeyEvent(false, key, Qt::NoModifier, 0, characters, false, 1);
    }
    QString plain() const { return editor->document()->toPlainText(); }

    ResourceSP texts;
    TextSP text;
    TextItemSP item;
    TextItemStateSP state;
    std::unique_ptr<CanvasViewport> viewport;
    std::unique_ptr<TextItemEditor> editor;
};

TEST_F(TextEditorFixture, TypingGoesIntoTheItemsTextAndTheTextIntoTheDocument)
{
    ASSERT_TRUE(state);
    editor->setCurrentItemState(state.data());
    EXPECT_EQ(plain(), QStringLiteral("Hello"));
    EXPECT_GT(editor->width(), 0);

    // Into the short first line: the text keeps its size.
    QTextCursor firstLine(editor->document());
    // The cursor starts at position 0, so the end of its block is position 5, right after "Hello".
    firstLine.movePosition(QTextCursor::EndOfBlock);
    editor->textEdit()->setTextCursor(firstLine);
    type(Qt::Key_Exclam, QStringLiteral("!"));
    EXPECT_EQ(plain(), QStringLiteral("Hello!"));
    // The raw text may carry markup around the words, so it is searched and not compared as a
    // whole.
    EXPECT_TRUE(state->rawText().contains(QLatin1String("Hello!"))) << state->rawText().toStdString();

    // A change from elsewhere reaches the document; the round trip ends.
    {
        // The recorder lives only for this block, so messages from attaching the state and from
        // typing are not counted.
        LogRecorder log("UI.Canvas.TextItemEditor");
        text->setText(QStringLiteral("Changed"));
        EXPECT_EQ(plain(), QStringLiteral("Changed"));
        const QStringList debug = log.messages(log4cplus::DEBUG_LOG_LEVEL);
        // Exactly one update: setting the text fills the document once, and the document's own
        // change signal must not write the text back and cause a second one.
        EXPECT_EQ(debug.filter(QStringLiteral("updateHtml(): html: ")).size(), 1) << debug.join('\n').toStdString();
    }
    {
        LogRecorder log("UI.Canvas.TextItemEditor");
        editor->setCurrentItemState(nullptr);
        editor->setCurrentItemState(state.data());
        // The same text: nothing set either way, nothing logged.
        EXPECT_EQ(log.messages(log4cplus::DEBUG_LOG_LEVEL).filter(QStringLiteral("html: ")), QStringList());
    }
}

TEST_F(TextEditorFixture, BoldTogglesAtWeightFiftyEight)
{
    editor->setCurrentItemState(state.data());
    const struct
    {
        // The first number is the weight set on the whole text, the second the one expected after
        // the toggle. 57 becomes bold (75) and 63 becomes normal (50), so the limit lies between
        // these two; 50 and 75 are the plain cases.
        int weight;
        int toggled;
    } rows[] = {{57, 75}, {63, 50}, {50, 75}, {75, 50}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.weight);
        QTextCursor all(editor->document());
        all.select(QTextCursor::Document);
        // The toggle works on the selection of the text edit, so the whole document is selected
        // again for every row.
        editor->textEdit()->setTextCursor(all);
        editor->textEdit()->setFontWeight(row.weight);
        editor->toggleSelectionBold();
        EXPECT_EQ(editor->textEdit()->fontWeight(), row.toggled);
        // After one step the cursor's format is that of the first character, which shows that the
        // weight reached the document and not just the edit's current format.
        QTextCursor first(editor->document());
        first.movePosition(QTextCursor::NextCharacter);
        EXPECT_EQ(first.charFormat().fontWeight(), row.toggled);
    }
    // Without a state the styling slots do nothing.
    editor->setCurrentItemState(nullptr);
    const int before = editor->textEdit()->fontWeight();
    editor->toggleSelectionBold();
    EXPECT_EQ(editor->textEdit()->fontWeight(), before);
}

TEST_F(TextEditorFixture, PasteInsertsPlainTextAndLeavesTheClipboardAsItWas)
{
    editor->setCurrentItemState(state.data());
    auto *offered = new QMimeData();
    offered->setHtml(QStringLiteral("<b style=\"color:#ff0000\">Bold</b>"));
    offered->setText(QStringLiteral("Bold"));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(offered);

    // Into the short first line: the text keeps its size.
    QTextCursor firstLine(editor->document());
    firstLine.movePosition(QTextCursor::EndOfBlock);
    editor->textEdit()->setTextCursor(firstLine);
    // The shortcut goes in as a key event without characters, so the insertion has to come from
    // the editor's handling of Ctrl+V.
    editor->onKeyEvent(true, Qt::Key_V, Qt::ControlModifier, 0, QString(), false, 1);
    EXPECT_EQ(plain(), QStringLiteral("HelloBold"));
    QTextCursor pasted(editor->document());
    pasted.movePosition(QTextCursor::End);
    // Normal text weighs 50 and bold 75; a value below 60 shows that the plain text was inserted
    // and not the bold HTML offered beside it.
    EXPECT_LT(pasted.charFormat().fontWeight(), 60);

    const QMimeData *after = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->hasHtml());
    EXPECT_TRUE(after->html().contains(QLatin1String("Bold")));
    EXPECT_EQ(after->text(), QStringLiteral("Bold"));
}

TEST_F(TextEditorFixture, APressBeyondTheTextLandsInsideIt)
{
    editor->setCurrentItemState(state.data());
    // The item is only 400 x 100, so this point lies far to the right of and below the text; the
    // caret must land after the last character, position 5 for "Hello".
    editor->onMousePressed(100000, 100000, Qt::LeftButton, Qt::LeftButton, 0);
    editor->onMouseReleased(100000, 100000, Qt::NoButton, Qt::LeftButton, 0);
    EXPECT_EQ(editor->textEdit()->textCursor().position(), plain().size());
    editor->onMousePressed(0, 0, Qt::LeftButton, Qt::LeftButton, 0);
    editor->onMouseReleased(0, 0, Qt::NoButton, Qt::LeftButton, 0);
    EXPECT_EQ(editor->textEdit()->textCursor().position(), 0);
}

TEST_F(TextEditorFixture, TypingUploadsTheChangedRectangleAndTheCameraTheWholeImage)
{
    LogRecorder log("UI.Canvas.TextItemEditor");
    editor->setCurrentItemState(state.data());
    editor->onFocusChanged(true);
    settle();
    ASSERT_TRUE(editor->proxy());
    EXPECT_EQ(viewport->activeProxy(), editor->proxy());
    EXPECT_TRUE(editor->texture().isValid());
    const QSize image = editor->imageSize();
    const QSize texture(editor->texture().width(), editor->texture().height());
    // Attaching the state and giving focus lead to a single full upload, although two things
    // changed.
    EXPECT_EQ(log.messages(log4cplus::TRACE_LOG_LEVEL).filter(QStringLiteral("update whole image")).size(), 1);
    // Saves the picture for looking at; the result of saving is not checked.
    editor->texture().toImage(true).save(QStringLiteral(CANVASEDITOR_SCREENSHOT_DIR "/text-item-editor.png"));

    // Typing stores the text at once; the text control asks for the whole
    // area on a change of the document, so that render uploads everything.
    QTextCursor first(editor->document());
    // Selects the "H", so that typing "J" replaces it and "Hello" becomes "Jello".
    first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    editor->textEdit()->setTextCursor(first);
    type(Qt::Key_J, QStringLiteral("J"));
    settle();
    EXPECT_TRUE(text->plainText().startsWith(QLatin1String("Jello"))) << text->plainText().toStdString();
    // A repaint of a small area (a caret blink, a selection) uploads only it,
    // one pixel wider on every side.
    QMetaObject::invokeMethod(editor.get(), "requestRepaint", Q_ARG(QRectF, QRectF(4, 2, 6, 8)));
    settle();
    const QStringList parts = log.messages(log4cplus::TRACE_LOG_LEVEL).filter(QStringLiteral("update rect: "));
    // The recorder has run since the start of the test, so a count of one also shows that typing
    // caused no partial upload.
    ASSERT_EQ(parts.size(), 1) << log.messages().join('\n').toStdString();
    // The requested rectangle starts at 4,2 and measures 6 x 8; one pixel more on each side gives
    // 3,1 and 8 x 10.
    EXPECT_TRUE(parts.first().endsWith(QLatin1String("update rect: 3,1,8,10"))) << parts.first().toStdString();

    // Zoomed by less than half: the image stays, the whole is uploaded.
    const int whole = log.messages(log4cplus::TRACE_LOG_LEVEL).filter(QStringLiteral("update whole image")).size();
    viewport->setCameraZoom(1.2);
    settle();
    EXPECT_EQ(log.messages(log4cplus::TRACE_LOG_LEVEL).filter(QStringLiteral("update whole image")).size(), whole + 1);
    EXPECT_EQ(editor->imageSize(), image);
    // From 1.2 to 3.0 the scale more than doubles, and now a larger image is made.
    viewport->setCameraZoom(3.0);
    settle();
    EXPECT_GT(editor->imageSize().width(), image.width());

    // Dropping the state must also take the proxy off the viewport, which would otherwise keep
    // pointing at it.
    editor->setCurrentItemState(nullptr);
    EXPECT_EQ(viewport->activeProxy(), nullptr);
}

} // namespace
