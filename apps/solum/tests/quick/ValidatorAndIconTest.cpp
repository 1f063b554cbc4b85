// The dimension validator's stripping and verdicts, and where the icon image
// puts its pixmap in each fill mode.
#include "ui/quick/IconImage.h"
#include "ui/quick/ObDimensionValidator.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>

namespace {

using Hueloom::Quick::IconImage;
using Hueloom::Quick::ObDimensionValidator;

// Runs the validator on a copy of the text with the cursor at the end. The validator may write to
// both arguments, so the copy is compared with the original to show that stripping a unit happens
// only internally.
QValidator::State verdict(const ObDimensionValidator &validator, const QString &text)
{
    QString input = text;
    int pos = input.size();
    const QValidator::State state = validator.validate(input, pos);
    EXPECT_EQ(input, text) << "the field's text stays as typed";
    return state;
}

TEST(DimensionValidator, StripsItsUnitsBeforeJudgingTheNumber)
{
    ObDimensionValidator millimetres;
    // Sets the limits that the table below plays on: at most 100 and at most two decimals.
    millimetres.setRange(0, 100, 2);
    millimetres.setNotation(QDoubleValidator::StandardNotation);
    millimetres.setLocale(QLocale::c());
    millimetres.setSuffixes({QStringLiteral("mm")});

    const struct
    {
        const char *text;
        QValidator::State state;
    } cases[]
        = {{"12.5mm", QValidator::Acceptable}, {"12.5", QValidator::Acceptable},    {"mm", QValidator::Intermediate},
           {"12.5 mm", QValidator::Invalid},   {"150mm", QValidator::Intermediate}, {"12.555mm", QValidator::Invalid},
           {"abc", QValidator::Invalid}};
    // Once "mm" is gone, "mm" leaves an empty text that may still become a number, and "12.5 mm"
    // leaves a trailing space, which is invalid. 150 is too large but can still be edited, while
    // 12.555 has a third decimal.
    for (const auto &c : cases)
        EXPECT_EQ(verdict(millimetres, QString::fromLatin1(c.text)), c.state) << c.text;

    ObDimensionValidator framed;
    framed.setLocale(QLocale::c());
    framed.setPrefixes({QStringLiteral("x")});
    framed.setSuffixes({QStringLiteral("%")});
    EXPECT_EQ(verdict(framed, QStringLiteral("x50%")), QValidator::Acceptable);

    // Entries strip one after the other, each at most once.
    ObDimensionValidator pixels;
    pixels.setLocale(QLocale::c());
    // The order matters: "12 px" loses "px" and then the space, leaving "12". "12pxpx" loses one
    // "px" and keeps the other, so it is no number.
    pixels.setSuffixes({QStringLiteral("px"), QStringLiteral(" ")});
    EXPECT_EQ(verdict(pixels, QStringLiteral("12 px")), QValidator::Acceptable);
    EXPECT_EQ(verdict(pixels, QStringLiteral("12pxpx")), QValidator::Invalid);
}

TEST(DimensionValidator, ASameListChangesNothing)
{
    ObDimensionValidator validator;
    QSignalSpy suffixes(&validator, &ObDimensionValidator::suffixesChanged);
    QSignalSpy prefixes(&validator, &ObDimensionValidator::prefixesChanged);
    QSignalSpy changed(&validator, &QValidator::changed);
    validator.setSuffixes({QStringLiteral("mm")});
    validator.setSuffixes({QStringLiteral("mm")});
    // The list is empty from the start, so this sets nothing new and must not signal.
    validator.setPrefixes({});
    validator.setPrefixes({QStringLiteral("x")});
    EXPECT_EQ(suffixes.count(), 1);
    EXPECT_EQ(prefixes.count(), 1);
    // One for the suffixes and one for the prefixes; the two repeated settings add none.
    EXPECT_EQ(changed.count(), 2) << "bound fields validate again after each real change";
}

QIcon squareIcon(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

TEST(IconImage, FillModesPlaceThePixmap)
{
    // A 40 x 40 pixmap in a 100 x 50 item. Pad centres it at (100 - 40) / 2 = 30 and (50 - 40) / 2
    // = 5. Fit scales by 50 / 40 to 50 x 50, and crop by 100 / 40 to 100 x 100, which overhangs by
    // 25 above and below.
    const struct
    {
        IconImage::FillMode mode;
        QRect rect;
    } cases[] = {{IconImage::Stretch, QRect(0, 0, 100, 50)},
                 {IconImage::Pad, QRect(30, 5, 40, 40)},
                 {IconImage::PreserveAspectFit, QRect(25, 0, 50, 50)},
                 {IconImage::PreserveAspectFitNoGrow, QRect(30, 5, 40, 40)},
                 {IconImage::PreserveAspectCrop, QRect(0, -25, 100, 100)}};
    for (const auto &c : cases)
        EXPECT_EQ(IconImage::targetRect(c.mode, QSize(40, 40), 100, 50), c.rect) << int(c.mode);
    // Scaled by a quarter to 50 x 25; the free height of 25 is halved to 12 in whole pixels.
    EXPECT_EQ(IconImage::targetRect(IconImage::PreserveAspectFit, QSize(200, 100), 50, 50), QRect(0, 12, 50, 25));

    // Painted for real: the crop mode covers the item, the fit mode leaves bands.
    IconImage item;
    item.setSize(QSizeF(100, 50));
    item.setIcon(squareIcon(40));
    QImage image(100, 50, QImage::Format_ARGB32);
    for (IconImage::FillMode mode : {IconImage::PreserveAspectCrop, IconImage::PreserveAspectFit}) {
        // Cleared for each mode, or the red of the crop would remain in the bands of the fit.
        image.fill(Qt::transparent);
        item.setFillMode(mode);
        QPainter painter(&image);
        item.paint(&painter);
        painter.end();
        const bool covered = mode == IconImage::PreserveAspectCrop;
        // Fit paints from x = 25 to 74, so x = 2 lies in the left band and is red only with crop.
        EXPECT_EQ(image.pixelColor(2, 25) == QColor(Qt::red), covered) << int(mode);
        EXPECT_EQ(image.pixelColor(50, 25), QColor(Qt::red)) << int(mode);
    }
}

TEST(IconImage, SignalsAndTheSourceSizeOfAnEmptyItem)
{
    IconImage item;
    QSignalSpy icon(&item, &IconImage::iconChanged);
    QSignalSpy fill(&item, &IconImage::fillModeChanged);
    const QIcon red = squareIcon(40);
    item.setIcon(red);
    item.setIcon(red);
    item.setFillMode(IconImage::Stretch);
    item.setFillMode(IconImage::Pad);
    // QIcon has no equality operator, so setting the same icon again signals again.
    EXPECT_EQ(icon.count(), 2) << "the icon is never compared";
    // Two calls but one signal, as a new item already starts with Stretch.
    EXPECT_EQ(fill.count(), 1);
    EXPECT_EQ(item.sourceSize(), QSize(40, 40)) << "a 0 x 0 item falls back to the icon's last size";
    item.setSize(QSizeF(20, 20));
    EXPECT_EQ(item.sourceSize(), QSize(20, 20));

    // A null icon paints nothing.
    item.setIcon(QIcon());
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item.paint(&painter);
    painter.end();
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);
}

} // namespace
