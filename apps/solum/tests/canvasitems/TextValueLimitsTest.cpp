// Font sizes and spacings a file or a caller gives beyond what a user can
// set: a file opens with them clamped and says so, and whatever the values,
// a text lays out in bounded time.
#include "ItemsTestSupport.h"
#include "LogRecorder.h"

#include "model/base/Text.h"
#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/oboperations.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

using namespace ItemsTest;

namespace {

// Ends the run with the name of the case that is still laying out once the
// generous limit has passed: a hang fails the test instead of stalling it.
class HangGuard
{
public:
    // Starts the watcher at once. The 120 seconds run from here and cover the guard's whole life,
    // not each case; at() changes the name without restarting the clock. wait_for() returns the
    // value of done, so false means the time ran out first.
    HangGuard()
        : watcher([this] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!finished.wait_for(lock, std::chrono::seconds(120), [this] { return done; })) {
                std::fprintf(stderr, "Still laying out after 120 s: %s\n", current.c_str());
                // Ends the process without running destructors, since the thread that is laying
                // out can't be stopped from here. The message is written to stderr before that.
                std::_Exit(1);
            }
        })
    {
    }
    ~HangGuard()
    {
        {
            // Setting the flag under the mutex keeps the watcher from missing it between testing
            // done and going to sleep.
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        finished.notify_all();
        // Destroying a std::thread that is still joinable ends the program, so the watcher is
        // joined here. By now done is set and the wait returns without delay.
        watcher.join();
    }
    // Takes the mutex because the watcher reads the name from its own thread.
    void at(const std::string &name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        current = name;
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::string current;
    // Declared last, since members are built in this order and the thread uses all the others as
    // soon as it starts.
    std::thread watcher;
};

class TextValueLimitsTest : public ItemsFixture
{
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        document->setDpi(300);
        sheet->setSize(2000.f, 1000.f);
    }

    // Writes a small document with one sheet and, on it, one item of type T named "Label", then
    // reads it as a file would be read. The extra members are pasted into the item's JSON as they
    // stand, so the caller supplies valid JSON without a closing comma. The result is null when
    // item 2 is not a T, and callers assert on that.
    template <typename T>
    ObjectPointer<T> readMembers(const QString &members)
    {
        const QString text = QStringLiteral(R"({"version":5,"dpi":300,"sheets":[{"type":"Hueloom::Canvas::SheetItem",)"
                                            R"("id":1,"width":100,"height":100,"localTransform":{},"children":[)"
                                            R"({"type":"%1","id":2,"name":"Label","localTransform":{},%2}]}]})")
                                 .arg(QString::fromLatin1(T::staticMetaObject.className()), members);
        DocumentSP fresh;
        // Returns the reason for a failure, empty on success, and hands the document back through
        // fresh.
        const QString failure = readDocumentJson(project.data(), text.toUtf8(), fresh);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        kept << fresh;
        return ObjectPointer<T>(qobject_cast<T *>(Operations::findItemWithId(*fresh, 2)));
    }

    // Holds the documents read by readMembers() until the test ends, because the items it returns
    // belong to them.
    QList<DocumentSP> kept;
};

// 0.5 and 1000 points at 300 dpi.
const float kSmallestPixels = 300.f * 0.5f / 72.f;
// About 4166.67 pixels; the smallest size comes to about 2.08. Both hold at 300 dpi, which the
// JSON in readMembers() sets as well.
const float kLargestPixels = 300.f * 1000.f / 72.f;

} // namespace

TEST_F(TextValueLimitsTest, AFileWithValuesOutOfRangeOpensClampedAndSaysSo)
{
    const struct
    {
        const char *members;
        // The property read back from the item. It can differ from the name in the file:
        // "fontSize" is read back as fontPointSize, in points.
        const char *property;
        float read;
        // A part of the expected message, matched anywhere in it. The value appears as the file
        // gave it, before clamping.
        const char *warning;
    } rows[] = {
        {R"("fontPixelSize":-2500)", "fontPixelSize", kSmallestPixels, "fontPixelSize -2500 is outside"},
        {R"("fontPixelSize":1e9)", "fontPixelSize", kLargestPixels, "fontPixelSize 1e+09 is outside"},
        {R"("fontSize":-2500)", "fontPointSize", 0.5f, "fontSize -2500 is outside 0.5 to 1000"},
        {R"("textLeading":-2500)", "textLeading", 0.01f, "textLeading -2500 is outside 0.01 to 3"},
        {R"("textLeading":2500)", "textLeading", 3.f, "textLeading 2500 is outside 0.01 to 3"},
        {R"("fontTracking":-2500)", "fontTracking", -20.f, "fontTracking -2500 is outside -20 to 20"},
        {R"("fontTracking":2500)", "fontTracking", 20.f, "fontTracking 2500 is outside -20 to 20"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.members);
        // A new recorder for each row, so exactly one warning can be asked for each time.
        HueloomTest::LogRecorder log("Canvas.Document");
        const ObjectPointer<TextItem> text = readMembers<TextItem>(QString::fromLatin1(row.members));
        ASSERT_TRUE(text);
        EXPECT_NEAR(text->property(row.property).toFloat(), row.read, 1e-3);
        const QStringList warnings = log.messages(log4cplus::WARN_LOG_LEVEL);
        ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(warnings.first().startsWith(QLatin1String("Item \"Label\": "))) << warnings.first().toStdString();
        EXPECT_TRUE(warnings.first().contains(QLatin1String(row.warning))) << warnings.first().toStdString();
    }

    // The other items that draw text hold their size the same way.
    HueloomTest::LogRecorder log("Canvas.Document");
    const ObjectPointer<PaletteItem> palette = readMembers<PaletteItem>(QStringLiteral(R"("fontPixelSize":-2500)"));
    const ObjectPointer<TableItem> table = readMembers<TableItem>(QStringLiteral(R"("fontPixelSize":1e9)"));
    const ObjectPointer<ContactSheetItem> contact
        = readMembers<ContactSheetItem>(QStringLiteral(R"("fontPixelSize":-2500)"));
    ASSERT_TRUE(palette && table && contact);
    EXPECT_NEAR(palette->fontPixelSize(), kSmallestPixels, 1e-3);
    EXPECT_NEAR(table->fontPixelSize(), kLargestPixels, 1e-2);
    EXPECT_NEAR(contact->fontPixelSize(), kSmallestPixels, 1e-3);
    // One warning for each of the three items read since this recorder was made.
    EXPECT_EQ(log.messages(log4cplus::WARN_LOG_LEVEL).size(), 3);

    // Values a user can set, the edges included, read as they are and quietly.
    HueloomTest::LogRecorder quiet("Canvas.Document");
    // The limits belong to the allowed range: 1000 points, leading 0.01 and tracking -20 come back
    // unchanged and without a warning.
    const ObjectPointer<TextItem> edges = readMembers<TextItem>(
        QStringLiteral(R"("fontSize":1000,"textLeading":0.01,"fontTracking":-20,"wordWrap":"character")"));
    ASSERT_TRUE(edges);
    EXPECT_NEAR(edges->fontPointSize(), 1000.f, 1e-2);
    EXPECT_FLOAT_EQ(edges->textLeading(), 0.01f);
    EXPECT_FLOAT_EQ(edges->fontTracking(), -20.f);
    EXPECT_TRUE(quiet.messages(log4cplus::WARN_LOG_LEVEL).isEmpty())
        << quiet.messages(log4cplus::WARN_LOG_LEVEL).join(QLatin1Char('\n')).toStdString();
}

// Values that kept Qt's layout busy for minutes, given through the item's
// own setters (which a caller may reach with any value): each is laid out,
// its height stays within what Qt can lay out, and ordinary values draw at
// the item's own size.
TEST_F(TextValueLimitsTest, AnyFontValueLaysOutInBoundedTime)
{
    const ResourceSP texts = addChild(projectFolder, QStringLiteral("texts"), ResourceType_Directory);
    auto *words = new Text();
    QString long600;
    // 600 phrases of 18 characters make 10800, enough to wrap over many lines in a box 1000 wide.
    for (int i = 0; i < 600; ++i)
        long600 += QStringLiteral("lorem ipsum dolor ");
    words->setText(long600);
    const ResourceSP resource = addChild(texts, QStringLiteral("words.txt"), ResourceType_Text, words);

    const struct
    {
        const char *name;
        float pixelSize;
        float leading;
        float tracking;
        RenderedItem::FillMode fill;
        bool fitContent;
    } rows[] = {
        {"largest size and leading", kLargestPixels, 3.f, 0.f, RenderedItem::FillFitNone, false},
        {"largest size, widest tracking, fit to height", kLargestPixels, 3.f, 20.f, RenderedItem::FillFitHeight, false},
        {"all at 2500", 2500.f, 2500.f, 2500.f, RenderedItem::FillFitHeight, false},
        {"all at 2500, fit to content", 2500.f, 2500.f, 2500.f, RenderedItem::FillFitNone, true},
        {"size 2500, leading -2500", 2500.f, -2500.f, 0.f, RenderedItem::FillFitHeight, false},
        {"size 2500, tracking -2500", 2500.f, 1.f, -2500.f, RenderedItem::FillFitAll, false},
        {"all at -2500", -2500.f, -2500.f, -2500.f, RenderedItem::FillFitHeight, false},
    };
    // One guard for all the rows and for the plain text after them, so together they have 120
    // seconds.
    HangGuard guard;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        guard.at(row.name);
        // Each row gets a new item, taken off the sheet at the end, so no extreme value carries
        // over to the next one.
        const TextItemSP item(new TextItem(document.data()));
        item->setSize(1000.f, 200.f);
        item->insertToParent(sheet.data(), -1, false);
        const TextItemStateSP state = sheet->workingVariation()->getStateFor<TextItemState>(item.data(), false);
        ASSERT_TRUE(state);
        item->setBrookhold(ResourceHandle(texts));
        state->source()->setVariant(ResourceHandle(resource));
        item->setFillMode(row.fill);
        item->setFitContent(row.fitContent);
        item->setFontPixelSize(row.pixelSize);
        item->setTextLeading(row.leading);
        item->setFontTracking(row.tracking);
        // Asked for after all the setters, so the size reflects the row's values together.
        const QSize measured = state->localTextureSize();
        EXPECT_GT(measured.height(), 0);
        EXPECT_LT(measured.height(), 8388608) << "taller than Qt lays out";
        // To keep the layout within bounds the state may use a smaller font than the item asks
        // for, but not a larger one. The item's own font is what it is compared with.
        EXPECT_LE(state->effectiveFont().pixelSize(), item->effectiveFont().pixelSize());
        item->removeFromParent();
    }

    // A text that fits is drawn at its own size.
    const TextItemSP plain(new TextItem(document.data()));
    plain->setSize(1000.f, 200.f);
    plain->insertToParent(sheet.data(), -1, false);
    const TextItemStateSP state = sheet->workingVariation()->getStateFor<TextItemState>(plain.data(), false);
    plain->setBrookhold(ResourceHandle(texts));
    state->source()->setVariant(ResourceHandle(resource));
    plain->setFontPixelSize(200.f);
    plain->setTextLeading(3.f);
    // The same 10800 characters at 200 pixels and leading 3 keep their full size, so the font is
    // not reduced merely because a text is long or overflows its box.
    EXPECT_EQ(state->effectiveFont().pixelSize(), 200);
}
