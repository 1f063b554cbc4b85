// A contact sheet's picker, dragged onto an item, makes the contact sheet
// show that item, also where the item is clear and the sheet behind it
// shows through.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace AppRun;

namespace {

// From the window's corner while the product sample's sheet is fitted: an
// empty band below the artwork, where the Contact Sheet Tool places one.
const QPoint kPlaceFrom(80, 610);
const QPoint kPlaceTo(480, 700);
// The gear of the window's bar, and the "Drag to pick" button of the
// contact sheet's properties.
const QPoint kGear(980, 48);
const QPoint kPicker(923, 244);
// Inside the 3D product's box, left of its cap: its backdrop is clear.
const QPoint kProductClear(561, 195);

class CanvasContactSheetRun : public JourneyTest
{ };

} // namespace

TEST_F(CanvasContactSheetRun, APickOnAClearPartOfAnItemPicksTheItem)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    screenSettles(window());
    ASSERT_TRUE(menus.chooseMenuEntry("Edit", "Tools", "Contact Sheet Tool"));
    screenSettles(window());
    ASSERT_TRUE(changesWindow([&] { input.drag(at(kPlaceFrom), at(kPlaceTo)); }));
    ASSERT_TRUE(changesWindow([&] { input.click(at(kGear)); }));
    shot(QStringLiteral("CanvasContactSheetProperties"));
    input.drag(at(kPicker), at(kProductClear));
    screenSettles(window());
    const QString picture = shot(QStringLiteral("CanvasContactSheetPicked"));
    input.click(at(kGear));
    screenSettles(window());
    save();
    const QJsonObject contact = child(QStringLiteral("Contact Sheet 1"));
    ASSERT_EQ(contact.value(QStringLiteral("type")).toString(), QStringLiteral("Hueloom::Canvas::ContactSheetItem"))
        << childNames().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(contact.value(QStringLiteral("referencedItem")).toInt(),
              child(QStringLiteral("Product")).value(QStringLiteral("id")).toInt())
        << QJsonDocument(contact).toJson().toStdString() << picture.toStdString();
    quitAndCheckLog();
}
