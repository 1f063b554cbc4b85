// The font size the text-drawing items share: stored as given, a NaN
// included (it counts as a change every time), and drawn at a size Qt can
// draw.
#include "ItemsTestSupport.h"

#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obdrawnfontsize.h"
#include "model/canvas/items/oboutputquality.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/items/obtextitem.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <limits>

using namespace ItemsTest;

namespace {

using FontSizeTest = ItemsFixture;

// One loop serves four item classes that share only RenderedItem, so size and signal are reached
// by name through Qt's property system and not through a common C++ method.
TEST_F(FontSizeTest, EveryTextItemStoresANaNSizeAsAChangeAndStillDraws)
{
    sheet->setSize(400.f, 400.f);
    const struct
    {
        const char *kind;
        std::function<RenderedItem *(Document *)> make;
    } kinds[] = {
        {"text", [](Document *d) { return new TextItem(d); }},
        {"table", [](Document *d) { return new TableItem(d); }},
        {"palette", [](Document *d) { return new PaletteItem(d); }},
        {"contact sheet", [](Document *d) { return new ContactSheetItem(d); }},
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.kind);
        const ObjectPointer<RenderedItem> item(kind.make(document.data()));
        item->setSize(200.f, 100.f);
        item->insertToParent(sheet.data(), -1, false);
        // The signal is looked up by name at run time, so isValid is what catches a class that
        // lacks it.
        QSignalSpy sizes(item.data(), SIGNAL(fontSizeChanged()));
        ASSERT_TRUE(sizes.isValid());

        // setProperty reports whether the property is declared and took the value, not whether it
        // changed, so the repeated call returns true as well.
        ASSERT_TRUE(item->setProperty("fontPixelSize", 30.f));
        ASSERT_TRUE(item->setProperty("fontPixelSize", 30.f));
        EXPECT_EQ(sizes.count(), 1) << "the same size is no change";
        ASSERT_TRUE(item->setProperty("fontPixelSize", nan));
        ASSERT_TRUE(item->setProperty("fontPixelSize", nan));
        // The count runs on from the single change to 30; each NaN adds one because NaN never
        // compares equal to itself, not even to the NaN already stored.
        EXPECT_EQ(sizes.count(), 3) << "a NaN is a change each time";
        EXPECT_TRUE(std::isnan(item->property("fontPixelSize").toFloat()));

        const ObjectStateSP state = sheet->workingVariation()->getStateFor(item.data(), false);
        auto *drawn = dynamic_cast<RenderedItemState *>(state.data());
        ASSERT_NE(drawn, nullptr);
        QMatrix4x4 textureMatrix;
        // The returned texture is not looked at: the point is that drawing with a stored NaN comes
        // back at all.
        drawn->texture(QMatrix4x4(), textureMatrix, OutputQualityExport);
        item->removeFromParent();
    }
}

// Fractions are cut, not rounded, so 12.7 gives 12. Whatever falls below 1, NaN and both
// infinities give 1, while 1e30 is finite but too large for an int and is held to the largest int.
TEST(DrawnFontPixelSize, IsAWholeSizeQtCanDraw)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float stored;
        int drawn;
    } rows[] = {
        {12.7f, 12},
        {1.f, 1},
        {0.4f, 1},
        {-5.f, 1},
        {std::numeric_limits<float>::quiet_NaN(), 1},
        {inf, 1},
        {-inf, 1},
        {1e30f, std::numeric_limits<int>::max()},
    };
    for (const auto &row : rows)
        EXPECT_EQ(drawnFontPixelSize(row.stored), row.drawn) << row.stored;
}

} // namespace
