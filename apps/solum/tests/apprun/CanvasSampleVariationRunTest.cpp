// The product sample opens on the stored variation it shows, not on an
// unsaved one.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>

using namespace AppRun;

namespace {

// The left edge of the first entry of the variations list, which is framed
// in blue while it is the sheet's selected variation.
const QRect kFirstVariationEdge(QPoint(0, 180), QPoint(3, 250));

class CanvasSampleVariationRun : public JourneyTest
{ };

} // namespace

TEST_F(CanvasSampleVariationRun, TheProductSampleOpensOnItsFirstStoredVariation)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    const QJsonObject sheet = sheetsIn(documentPath()).at(0).toObject();
    const QJsonArray variations = sheet.value(QStringLiteral("variations")).toArray();
    ASSERT_FALSE(variations.isEmpty());
    EXPECT_EQ(sheet.value(QStringLiteral("selectedVariationId")).toInt(-1),
              variations.at(0).toObject().value(QStringLiteral("id")).toInt(-2));

    ASSERT_TRUE(app->waitForLog(kCanvasFitted));
    screenSettles(window());
    ASSERT_TRUE(changesWindow([&] { input.key("2", kCtrl); }));
    const QImage screen = grabScreen();
    const QString picture = saveScreenshot(screen, QStringLiteral("CanvasSampleVariationList"));
    const QRect edge(at(kFirstVariationEdge.topLeft()), kFirstVariationEdge.size());
    int blue = 0;
    for (int y = edge.top(); y <= edge.bottom(); ++y)
        for (int x = edge.left(); x <= edge.right(); ++x)
            blue += bluish(screen.pixelColor(x, y)) ? 1 : 0;
    EXPECT_GT(blue, edge.height()) << picture.toStdString();
    quitAndCheckLog();
}
