/*
 * Builds ASE byte streams in memory, has ASEFileParser read them and compares the swatches that
 * come out: their number, order, names and linear colours. AseBuilder writes header and blocks in
 * call order, parse() wraps the bytes in a buffer and returns a Parsed, and expectColor and
 * namesOf do the comparing. The last test reads a stored fixture instead, so that an error shared
 * by builder and parser would show. Parsed owns the set the parser returns, so a swatch pointer is
 * good only while its Parsed lives.
 */
#include "io/parsers/ASEFileParser.h"

#include "Fixtures.h"

#include "base/Colors.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>

#include <memory>

using namespace Hueloom::Parsers::ASE;
namespace Colors = Hueloom::Colors;

namespace {

// Builds ASE streams the way files lay them out.
class AseBuilder
{
public:
    // The count goes out as given and is not kept in step with the blocks added. Several tests
    // leave it at 1, add two or three blocks and expect the later ones back, so it must not limit
    // the reading.
    explicit AseBuilder(const QByteArray &signature = "ASEF", quint32 version = 0x00010000, quint32 count = 1)
        : m_stream(&m_data, QIODevice::WriteOnly)
    {
        m_stream.setByteOrder(QDataStream::BigEndian);
        // Without this QDataStream writes a float as an eight-byte double, and each channel would
        // take twice its four bytes.
        m_stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
        m_stream.writeRawData(signature.constData(), signature.size());
        m_stream << version;
        if (version == 0x00010000)
            m_stream << count;
    }

    // The body is built first because its length stands before it. "Red" with three channels gives
    // 2 + 8 bytes of name, 4 of model, 12 of values and 2 at the end: 28, or 34 with the six bytes
    // of type and length.
    AseBuilder &color(const QString &name, const QByteArray &model, const QList<float> &values, quint16 nameUnits = 0)
    {
        const QByteArray body = entryBody(name, model, values, nameUnits);
        m_stream << quint16(0x0001) << quint32(body.size());
        m_stream.writeRawData(body.constData(), body.size());
        return *this;
    }

    AseBuilder &groupStart(const QString &name)
    {
        QByteArray body;
        QDataStream s(&body, QIODevice::WriteOnly);
        writeName(s, name, 0);
        m_stream << quint16(0xC001) << quint32(body.size());
        m_stream.writeRawData(body.constData(), body.size());
        return *this;
    }

    AseBuilder &groupEnd()
    {
        m_stream << quint16(0xC002) << quint32(0);
        return *this;
    }

    // A block of any type with the given body and, unless given, its true length.
    AseBuilder &block(quint16 type, const QByteArray &body, qint64 length = -1)
    {
        m_stream << type << quint32(length < 0 ? body.size() : length);
        m_stream.writeRawData(body.constData(), body.size());
        return *this;
    }

    AseBuilder &raw(const QByteArray &bytes)
    {
        m_stream.writeRawData(bytes.constData(), bytes.size());
        return *this;
    }

    QByteArray data() const { return m_data; }

    static QByteArray entryBody(const QString &name, const QByteArray &model, const QList<float> &values,
                                quint16 units = 0)
    {
        QByteArray body;
        QDataStream s(&body, QIODevice::WriteOnly);
        s.setByteOrder(QDataStream::BigEndian);
        s.setFloatingPointPrecision(QDataStream::SinglePrecision);
        writeName(s, name, units);
        // Takes exactly four bytes, so the model must have at least four; shorter names carry a
        // trailing space, as "RGB " does.
        s.writeRawData(model.constData(), 4);
        for (float v : values)
            s << v;
        s << quint16(2);
        return body;
    }

private:
    // The count covers the closing zero: "Red" is written as 4, its three UTF-16 units and a zero,
    // ten bytes in all. A nonzero `units` replaces the count only; the characters written stay the
    // same.
    static void writeName(QDataStream &s, const QString &name, quint16 units)
    {
        s.setByteOrder(QDataStream::BigEndian);
        s << quint16(units ? units : name.size() + 1);
        for (QChar c : name)
            s << quint16(c.unicode());
        s << quint16(0);
    }

    // Has to stand before m_stream, which is constructed on its address and destroyed first.
    QByteArray m_data;
    QDataStream m_stream;
};

// Keeps a refused stream apart from an empty result: a null set gives size -1, a set without
// entries would give 0. swatch() needs a set and a valid index, and gives null for an item of
// another class.
struct Parsed
{
    std::unique_ptr<DataSet, void (*)(DataSet *)> set{nullptr, &deleteDataSet};
    int size() const { return set ? set->size() : -1; }
    const StubSwatch *swatch(int i) const { return dynamic_cast<const StubSwatch *>(set->at(i)); }
};

Parsed parse(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    Parsed parsed;
    parsed.set.reset(ASEFileParser::parse(&buffer));
    return parsed;
}

// ASSERT ends only this helper, not the calling test, which goes on to its next colour. Channels
// may differ by 1e-4; alpha has to be exactly 1.
void expectColor(const QColor &actual, const QColor &expected, const char *what)
{
    ASSERT_TRUE(actual.isValid()) << what;
    EXPECT_NEAR(actual.redF(), expected.redF(), 1e-4) << what;
    EXPECT_NEAR(actual.greenF(), expected.greenF(), 1e-4) << what;
    EXPECT_NEAR(actual.blueF(), expected.blueF(), 1e-4) << what;
    EXPECT_EQ(actual.alphaF(), 1.0) << what;
}

} // namespace

// Channels of 0 and 1 stay the same between sRGB and linear light, so the colour can be compared
// exactly, in 16 bits a channel.
TEST(ASEFileParserTest, OneRgbEntryGivesOneLinearSwatch)
{
    const Parsed parsed = parse(AseBuilder().color("Red", "RGB ", {1, 0, 0}).data());
    ASSERT_EQ(parsed.size(), 1);
    const StubSwatch *red = parsed.swatch(0);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->kind, Data::KindSwatch);
    EXPECT_EQ(red->name, QStringLiteral("Red"));
    EXPECT_EQ(red->color.rgba64(), QColor::fromRgbF(1, 0, 0, 1).rgba64());
}

// Expected sRGB and Lab colours come from the Colors functions themselves: the test fixes which
// conversion each model gets, not the numbers of the conversion.
TEST(ASEFileParserTest, ColourModels)
{
    const Parsed parsed = parse(AseBuilder(QByteArray("ASEF"), 0x00010000, 5)
                                    .color("half", "RGB ", {0.5f, 0.25f, 1.0f})
                                    .color("cmyk red", "CMYK", {0, 1, 1, 0})
                                    .color("lab white", "LAB ", {1, 0, 0})
                                    .color("gray", "Gray", {0.5f})
                                    .color("out of range", "RGB ", {2.0f, -1.0f, 0.5f})
                                    .data());
    ASSERT_EQ(parsed.size(), 5);
    expectColor(parsed.swatch(0)->color, Colors::linearColorFromSRgb(QColor::fromRgbF(0.5, 0.25, 1.0)), "rgb");
    expectColor(parsed.swatch(1)->color, QColor::fromRgbF(1, 0, 0), "cmyk");
    // L is stored as a fraction of 100; the white of the Lab conversion.
    expectColor(parsed.swatch(2)->color, Colors::linearColorFromXyz(Colors::xyzFromLab(Colors::ColorLAB{1, 0, 0})),
                "lab");
    expectColor(parsed.swatch(3)->color, Colors::linearColorFromSRgb(QColor::fromRgbF(0.5, 0.5, 0.5)), "gray");
    // 2 becomes 1 and -1 becomes 0, while the 0.5 is kept; the entry is not dropped for its
    // channels out of range.
    expectColor(parsed.swatch(4)->color, Colors::linearColorFromSRgb(QColor::fromRgbF(1.0, 0.0, 0.5)), "clamped");
}

// The second name is written with a count of 6: "Ab", a zero, "cd" and the closing zero. The
// parser has to pass all six units to find the model, yet keep just the two before the first zero.
TEST(ASEFileParserTest, NamesEndAtTheirFirstZero)
{
    QString embedded = QStringLiteral("Ab");
    embedded += QChar(0);
    embedded += QStringLiteral("cd");
    const Parsed parsed = parse(AseBuilder(QByteArray("ASEF"), 0x00010000, 2)
                                    .color(QString::fromUtf8("Grün"), "RGB ", {0, 1, 0})
                                    .color(embedded, "RGB ", {0, 0, 1})
                                    .data());
    ASSERT_EQ(parsed.size(), 2);
    EXPECT_EQ(parsed.swatch(0)->name, QString::fromUtf8("Grün"));
    EXPECT_EQ(parsed.swatch(1)->name, QStringLiteral("Ab"));
}

// Group blocks add no item of their own, not even an empty group. The header counts six while
// eight blocks follow, and "last" is in the eighth, so reading goes on past the count.
TEST(ASEFileParserTest, GroupsArePassedOverAndKeepTheirColours)
{
    const Parsed parsed = parse(AseBuilder(QByteArray("ASEF"), 0x00010000, 6)
                                    .groupStart("Group")
                                    .color("a", "RGB ", {1, 0, 0})
                                    .color("b", "RGB ", {0, 1, 0})
                                    .groupEnd()
                                    .color("outside", "RGB ", {0, 0, 1})
                                    .groupStart("Odd")
                                    .groupEnd()
                                    .color("last", "Gray", {1})
                                    .data());
    ASSERT_EQ(parsed.size(), 4);
    QStringList names;
    for (int i = 0; i < parsed.size(); ++i) {
        EXPECT_EQ(parsed.set->at(i)->kind, Data::KindSwatch);
        names << parsed.set->at(i)->name;
    }
    EXPECT_EQ(names, (QStringList{"a", "b", "outside", "last"}));
}

// Each of these gives null and not an empty set, also when the header is right but no usable
// colour follows. The cut header keeps 10 of 12 bytes and ends in the middle of the count.
TEST(ASEFileParserTest, RejectedStreams)
{
    EXPECT_EQ(ASEFileParser::parse(nullptr), nullptr);
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"short signature", QByteArray("ASE")},
        {"wrong magic", AseBuilder(QByteArray("ASEX")).color("Red", "RGB ", {1, 0, 0}).data()},
        {"lower-case magic", AseBuilder(QByteArray("asef")).color("Red", "RGB ", {1, 0, 0}).data()},
        {"no colour entries", AseBuilder().data()},
        {"only groups", AseBuilder().groupStart("G").groupEnd().data()},
        {"unknown colour model", AseBuilder().color("X", "HSV ", {1, 0, 0}).data()},
        {"truncated header", AseBuilder().data().left(10)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parse(c.data).size(), -1) << c.name;
}

QStringList namesOf(const Parsed &parsed)
{
    QStringList names;
    for (int i = 0; parsed.set && i < parsed.size(); ++i)
        names << parsed.set->at(i)->name;
    return names;
}

TEST(ASEFileParserTest, BlocksAreSteppedOverByTheirLength)
{
    // With three channels the body is 2 + 80002 + 4 + 12 + 2 = 80022 bytes. The name count, 40001,
    // still fits its 16 bits, but the block length does not: cut to 16 bits it would be 14486, and
    // the next block would be sought inside the name.
    const QString longName(40000, QLatin1Char('n')); // an entry of about 80 KiB
    // Bytes that read as a colour entry if a parser looked inside the block.
    const QByteArray decoyBody = AseBuilder::entryBody("decoy", "Gray", {1});
    // A whole block: type, then a length whose last byte is the body size, 24, which fits one
    // char. In the stream below it starts at 12 + 32 + 6 + 70002 = 70052, a multiple of four.
    const QByteArray decoy
        = QByteArray::fromHex("0001") + QByteArray::fromHex("000000") + char(decoyBody.size()) + decoyBody;
    // Placed where a reader stepping four bytes at a time would meet it.
    const QByteArray largeUnknown = QByteArray(70002, '\0') + decoy + QByteArray(3, '\0');
    // 34 bytes of fields and 65536 of padding. Cut to 16 bits the length 65570 is 34 again, so a
    // reader that lost the upper half would go on among the padding.
    const QByteArray padded = AseBuilder::entryBody("padded", "RGB ", {0, 1, 0}) + QByteArray(65536, 'x');

    // In the short entry the block says 20 bytes but the fields need 32: the cut falls two bytes
    // into the first channel. The entry is dropped, and "after" is found because the step uses the
    // block's length, not the fields read.
    const struct
    {
        const char *name;
        QByteArray data;
        QStringList expected;
    } cases[] = {
        {"entry of 64 KiB and more",
         AseBuilder().color(longName, "RGB ", {1, 0, 0}).color("after", "Gray", {0.5f}).data(),
         {longName, "after"}},
        {"unknown block of 64 KiB and more",
         AseBuilder().color("before", "Gray", {1}).block(0x0042, largeUnknown).color("after", "Gray", {0}).data(),
         {"before", "after"}},
        {"group start of 64 KiB and more",
         AseBuilder().groupStart(longName).color("inside", "Gray", {1}).groupEnd().data(),
         {"inside"}},
        {"entry longer than its fields",
         AseBuilder().block(0x0001, padded).color("after", "Gray", {1}).data(),
         {"padded", "after"}},
        {"entry shorter than its fields",
         AseBuilder()
             .block(0x0001, AseBuilder::entryBody("short", "RGB ", {1, 1, 1}).left(20))
             .color("after", "Gray", {1})
             .data(),
         {"after"}},
        {"entry with an unknown model",
         AseBuilder().color("hsv", "HSV ", {1, 0, 0}).color("after", "Gray", {1}).data(),
         {"after"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(c.data);
        EXPECT_EQ(namesOf(parsed).join(" | ").toStdString(), c.expected.join(" | ").toStdString());
    }
}

// Other versions are read tag by tag, four bytes at a time, whether or not a
// block count follows the version.
TEST(ASEFileParserTest, OtherVersionsAreReadTagByTag)
{
    const QByteArray count = QByteArray::fromHex("00000002");
    // With the name "G" the group start takes 6 + 2 + 4 = 12 bytes, so the entry after it still
    // falls on a four-byte step. The last case ends in an entry that claims 65535 bytes and has
    // only a name count of 3 behind it.
    const struct
    {
        const char *name;
        QByteArray data;
        QStringList expected;
    } cases[] = {
        {"version 2.0 without a count",
         AseBuilder(QByteArray("ASEF"), 0x00020000)
             .color("Red", "RGB ", {1, 0, 0})
             .color("Grey", "Gray", {0.5f})
             .data(),
         {"Red", "Grey"}},
        {"version 2.0 with a count",
         AseBuilder(QByteArray("ASEF"), 0x00020000)
             .raw(count)
             .color("Red", "RGB ", {1, 0, 0})
             .color("Grey", "Gray", {0.5f})
             .data(),
         {"Red", "Grey"}},
        {"version 0.1 with a count and a group",
         AseBuilder(QByteArray("ASEF"), 0x00000001)
             .raw(count)
             .groupStart("G")
             .color("Red", "RGB ", {1, 0, 0})
             .groupEnd()
             .data(),
         {"Red"}},
        {"an entry running past the end",
         AseBuilder(QByteArray("ASEF"), 0x00020000)
             .color("Red", "RGB ", {1, 0, 0})
             .raw(QByteArray::fromHex("00010000ffff0003"))
             .data(),
         {"Red"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(c.data);
        EXPECT_EQ(namesOf(parsed).join(" | ").toStdString(), c.expected.join(" | ").toStdString());
        // The name check above does not stop the test, and swatch(0) needs a set with an entry.
        if (parsed.size() > 0) {
            EXPECT_EQ(parsed.swatch(0)->color.rgba64(), QColor::fromRgbF(1, 0, 0).rgba64());
        }
    }
}

TEST(ASEFileParserTest, DamagedStreamsKeepTheEntriesBeforeTheDamage)
{
    const QByteArray good = AseBuilder(QByteArray("ASEF"), 0x00010000, 2).color("Red", "RGB ", {1, 0, 0}).data();
    const QByteArray second = AseBuilder(QByteArray("ASEF"), 0x00010000, 2)
                                  .color("Red", "RGB ", {1, 0, 0})
                                  .color("Blue", "RGB ", {0, 0, 1})
                                  .data();
    // Nine more bytes keep the block header, the name count and half a letter; sixteen keep all of
    // "Blue" but its closing zero. The handwritten blocks claim 65535 name units in a body of 255
    // bytes, and a length that would be -1 in a signed 32-bit integer.
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"cut in the second name", second.left(good.size() + 9)},
        {"cut before the second model", second.left(good.size() + 16)},
        {"name count far past the end", AseBuilder(QByteArray("ASEF"))
                                            .color("Red", "RGB ", {1, 0, 0})
                                            .raw(QByteArray::fromHex("0001000000ff"
                                                                     "ffff"
                                                                     "0042"))
                                            .data()},
        {"block length far too large", AseBuilder(QByteArray("ASEF"))
                                           .color("Red", "RGB ", {1, 0, 0})
                                           .raw(QByteArray::fromHex("0001ffffffff"))
                                           .data()},
        {"trailing garbage", good + QByteArray("\x01\x02\x03", 3)},
    };
    for (const auto &c : cases) {
        const Parsed parsed = parse(c.data);
        ASSERT_GE(parsed.size(), 1) << c.name;
        EXPECT_EQ(parsed.set->at(0)->name, QStringLiteral("Red")) << c.name;
        EXPECT_EQ(parsed.swatch(0)->color.rgba64(), QColor::fromRgbF(1, 0, 0).rgba64()) << c.name;
        for (int i = 1; i < parsed.size(); ++i)
            EXPECT_NE(parsed.set->at(i)->name, QStringLiteral("Red")) << c.name;
    }
    // An entry cut anywhere in its fields is dropped, never read with missing
    // channels as 0; the complete entries before it stay.
    for (int cut = good.size(); cut < second.size(); ++cut) {
        // Runs from 46 to 81 of the 82 bytes, so the last round lacks a single byte of the closing
        // field and must still lose "Blue".
        SCOPED_TRACE(cut);
        const Parsed parsed = parse(second.left(cut));
        EXPECT_EQ(namesOf(parsed), QStringList{"Red"});
    }
    EXPECT_EQ(namesOf(parse(second)), (QStringList{"Red", "Blue"}));
}

TEST(ASEFileParserTest, GoldenStreamReadsAsItsLayoutSays)
{
    // Written from the format's layout, independent of the builder above.
    const QByteArray data = TestSupport::readHexFixture(QStringLiteral("ase/groups-and-models.ase.hex"));
    // Header, group start, "Red", "Mid", group end, "Cyan". "Red" is 6 + 2 + 8 + 4 + 12 + 2 = 34;
    // "Mid" has one channel, so 26; "Cyan" has one letter and one channel more than "Red", so 40.
    ASSERT_EQ(data.size(), 12 + 18 + 34 + 26 + 6 + 40);
    const Parsed parsed = parse(data);
    ASSERT_EQ(namesOf(parsed), (QStringList{"Red", "Mid", "Cyan"}));
    expectColor(parsed.swatch(0)->color, QColor::fromRgbF(1, 0, 0), "red");
    expectColor(parsed.swatch(1)->color, Colors::linearColorFromSRgb(QColor::fromRgbF(0.5, 0.5, 0.5)), "mid");
    expectColor(parsed.swatch(2)->color, QColor::fromRgbF(0, 1, 1), "cyan");

    // Cut inside the last entry, or inside the group end before it: what is complete stays.
    EXPECT_EQ(namesOf(parse(data.left(data.size() - 1))), (QStringList{"Red", "Mid"}));
    // Leaves three of the six bytes of the group end; the broken block costs none of the colours
    // before it.
    EXPECT_EQ(namesOf(parse(data.left(data.size() - 40 - 3))), (QStringList{"Red", "Mid"}));
}
