#include "model/base/Swatch.h"
#include "base/Settings.h"

#include "LibraryTestEnvironment.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

using namespace Hueloom;

namespace {

SwatchSP swatch(int index, const QColor &color)
{
    SwatchSP result(new Swatch(color));
    result->setIndex(index);
    return result;
}

} // namespace

// Every signal a swatch gives, in the order its listeners hear them.
QStringList &watchSwatch(Swatch &watched, QStringList &log)
{
    QObject::connect(&watched, &Object::thumbnailChanged, [&log] { log << QStringLiteral("thumbnail"); });
    QObject::connect(&watched, &Object::assetModified, [&log] { log << QStringLiteral("modified"); });
    QObject::connect(&watched, &Swatch::colorChanged, [&log] { log << QStringLiteral("color"); });
    QObject::connect(&watched, &Swatch::indexChanged, [&log] { log << QStringLiteral("index"); });
    QObject::connect(&watched, &Asset::stringIdentifierChanged, [&log] { log << QStringLiteral("identifier"); });
    QObject::connect(&watched, qOverload<const QString &>(&Object::objectChanged),
                     [&log](const QString &property) { log << QStringLiteral("changed ") + property; });
    return log;
}

TEST(SwatchTest, IdentityIsTheIndexOrElseTheColour)
{
    const QColor red(Qt::red), blue(Qt::blue);
    const struct
    {
        int leftIndex;
        QColor left;
        int rightIndex;
        QColor right;
        bool equal;
    } cases[] = {
        {-1, red, -1, red, true},
        {2, red, 2, blue, true},
        {2, red, 3, red, false},
        {-1, red, 4, red, true},
        {4, red, -1, red, false},
        {-1, red, -1, blue, false},
        {-1, QColor(), -1, QColor(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 vs %3 %4")
                         .arg(c.leftIndex)
                         .arg(c.left.name(QColor::HexArgb))
                         .arg(c.rightIndex)
                         .arg(c.right.name(QColor::HexArgb))
                         .toStdString());
        const SwatchSP a = swatch(c.leftIndex, c.left);
        const SwatchSP b = swatch(c.rightIndex, c.right);
        EXPECT_EQ(*a == *b, c.equal);
        EXPECT_EQ(*a != *b, !c.equal);
        EXPECT_EQ(Swatch::swatchesLogicalyEqual(a.data(), b.data()), c.equal);
    }
    const SwatchSP a = swatch(-1, red);
    EXPECT_TRUE(Swatch::swatchesLogicalyEqual(nullptr, nullptr));
    EXPECT_TRUE(Swatch::swatchesLogicalyEqual(a.data(), a.data()));
    EXPECT_FALSE(Swatch::swatchesLogicalyEqual(a.data(), nullptr));
    EXPECT_FALSE(Swatch::swatchesLogicalyEqual(nullptr, a.data()));
}

TEST(SwatchTest, HighlightedColour)
{
    const QColor input = QColor::fromRgbF(0.2, 0.6, 0.5, 0.3);
    const QColor lit = Swatch::highlightedColor(input, true);
    EXPECT_NEAR(lit.redF(), 0.6, 1e-4);
    EXPECT_NEAR(lit.greenF(), 0.1, 1e-4);
    EXPECT_NEAR(lit.blueF(), 0.9, 1e-4);
    EXPECT_NEAR(lit.alphaF(), 0.3, 1e-4);
    EXPECT_EQ(Swatch::highlightedColor(input, false), input);
    EXPECT_FALSE(Swatch::highlightedColor(QColor(), true).isValid());
}

TEST(SwatchTest, ChangesMarkTheAssetModifiedOnce)
{
    const SwatchSP red(new Swatch(QColor(Qt::red)));
    QSignalSpy color(red.data(), &Swatch::colorChanged);
    QSignalSpy index(red.data(), &Swatch::indexChanged);
    QSignalSpy modified(red.data(), &Object::assetModified);
    QSignalSpy thumbnail(red.data(), &Object::thumbnailChanged);
    red->setColor(Qt::red);
    red->setIndex(-1);
    EXPECT_EQ(modified.count(), 0);
    red->setColor(Qt::green);
    red->setIndex(3);
    EXPECT_EQ(color.count(), 1);
    EXPECT_EQ(color.at(0).at(0).value<Swatch *>(), red.data());
    EXPECT_EQ(index.count(), 1);
    EXPECT_EQ(modified.count(), 2);
    EXPECT_EQ(thumbnail.count(), 1);

    // An unowned swatch is copied, an owned one is itself.
    Swatch *copy = red->cloneIfNotManaged();
    ASSERT_NE(copy, red.data());
    const SwatchSP held(copy);
    EXPECT_EQ(copy->color(), QColor(Qt::green));
    EXPECT_EQ(copy->index(), 3);
    EXPECT_FALSE(copy->isManaged());
}

// The swatch's own notices (its thumbnail, the asset being modified) reach
// listeners before the change signal does, once per change.
TEST(SwatchTest, OwnNoticesComeBeforeTheChange)
{
    const struct
    {
        const char *name;
        std::function<void(Swatch &)> change;
        QStringList heard;
    } rows[] = {
        {"colour", [](Swatch &s) { s.setColor(Qt::blue); }, {"thumbnail", "modified", "color", "changed color"}},
        {"index", [](Swatch &s) { s.setIndex(4); }, {"modified", "index", "changed index"}},
        {"identifier",
         [](Swatch &s) { s.setStringIdentifier(QStringLiteral("blue")); },
         {"modified", "identifier", "changed stringIdentifier"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const SwatchSP watched(new Swatch(QColor(Qt::red)));
        QStringList log;
        watchSwatch(*watched, log);
        row.change(*watched);
        EXPECT_EQ(log, row.heard);
        log.clear();
        row.change(*watched);
        EXPECT_EQ(log, QStringList()) << "the same value again";
        const QSignalBlocker quiet(watched.data());
        watched->setColor(Qt::green);
        watched->setIndex(7);
        EXPECT_EQ(log, QStringList()) << "signals blocked";
    }
}

TEST(SwatchTest, HashAndThumbnailFollowTheDisplayColourSpace)
{
    QTemporaryDir dir;
    LibraryTest::useIsolatedSettings(dir, QStringLiteral("SwatchTest"));
    Settings::CreateSingleton();

    const SwatchSP grey(new Swatch(QColor::fromRgbF(0.2, 0.2, 0.2)));
    const Oberline::Base::Hash srgb = grey->hash();
    const QImage shown = grey->thumbnail().pixmap(64, 64).toImage();
    EXPECT_EQ(shown.size(), QSize(64, 64));
    const QRgb expected = Colors::linearColorTo(Colors::sRGB, grey->color()).rgb();
    EXPECT_NEAR(qRed(shown.pixel(10, 10)), qRed(expected), 1);

    Settings::Instance().setDisplayColorSpace(Colors::Linear);
    EXPECT_NE(grey->hash(), srgb);
    EXPECT_NEAR(qRed(grey->thumbnail().pixmap(64, 64).toImage().pixel(10, 10)), qRed(grey->color().rgb()), 1);

    const SwatchSP invalid(new Swatch());
    EXPECT_EQ(qAlpha(invalid->thumbnail().pixmap(64, 64).toImage().pixel(3, 3)), 0);
    Settings::DestroySingleton();
}
