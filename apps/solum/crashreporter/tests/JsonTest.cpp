/*
 * Exercises a JSON reader and writer, first with tables of texts and values, then with seeded
 * random data. The table tests pin down the reader's leniency, its failures and depth cap, and the
 * writer's exact spacing and escapes. The random tests join the two halves: values are serialized,
 * then parsed back unchanged, or mangled first to see that the reader copes. Tests share no state;
 * each builds its own values and reads the outcome from a success flag passed by reference.
 */
#include "breakpad/Json.h"

#include <QDate>
#include <QPoint>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace Json = Oberline::Breakpad::Json;

namespace {

// The flag is cleared first, so a true seen afterwards can only have been set by the parser.
QVariant read(const QString &text, bool &success)
{
    success = false;
    return Json::parse(text, success);
}

// Builds the 64-bit unsigned type expected for numbers without sign or dot. A plain int literal
// would fail the type comparison in the table.
QVariant u(qulonglong v)
{
    return QVariant(v);
}

// Signed counterpart of u(), for numbers that start with a minus.
QVariant s(qlonglong v)
{
    return QVariant(v);
}

} // namespace

TEST(JsonReader, ReadsLenientText)
{
    struct Row
    {
        const char *text;
        bool success;
        QVariant expected;
    };
    const Row rows[] = {
        {"[1,,2,]", true, QVariantList{u(1), u(2)}},
        {"[1 2]", true, QVariantList{u(1), u(2)}},
        {"[,]", true, QVariantList{}},
        {"{\"a\":1 \"b\":[true false null]}", true,
         QVariantMap{{"a", u(1)}, {"b", QVariantList{true, false, QVariant()}}}},
        {"{\"a\":1,\"a\":2}", true, QVariantMap{{"a", u(2)}}},
        {" \t\r\n[1] and then anything {", true, QVariantList{u(1)}},
        {"truex", true, true},
        {"null", true, QVariant()},
        {"\"\\x41\"", true, QString("41")},
        {"\"q\\\"b\\\\s\\/\\b\\f\\n\\r\\t\"", true, QString("q\"b\\s/\b\f\n\r\t")},
        {"\"\\u00e9\\u0041\"", true,
         QString::fromUtf8("\xc3\xa9"
                           "A")},
        {"\"\\uzz12!\"", true, QString(QChar(0)) + "!"},
        {"12", true, u(12)},
        {"-3", true, s(-3)},
        {"1.5e3", true, 1500.0},
        {"1e5", true, u(0)},
        {"12-3", true, u(0)},
        {"-", true, s(0)},
        {"18446744073709551615", true, u(std::numeric_limits<qulonglong>::max())},
        {"18446744073709551616", true, u(0)},
        {"{\"k\": {\"n\": [ {} ]}}", true, QVariantMap{{"k", QVariantMap{{"n", QVariantList{QVariantMap{}}}}}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        bool success = false;
        const QVariant value = read(QString::fromUtf8(row.text), success);
        EXPECT_EQ(success, row.success);
        // The type is checked separately because QVariant equality converts between numeric types,
        // so a signed 1 would equal an unsigned 1.
        EXPECT_EQ(value.userType(), row.expected.userType());
        EXPECT_EQ(value, row.expected);
    }
}

TEST(JsonReader, RejectsMalformedText)
{
    const char *rows[] = {
        "",           "   ",
        "\"abc",      "\"abc\\",
        "\"\\u41\"",  "\"\\u4",
        "[1, 2",      "{\"a\" 1",
        "{\"a\" : }", "{\"a\" 1 , \"b\"}",
        "}",          "]",
        ":",          ",",
        "tru",        "nul",
        "x",          "{\"a\":[1,{\"b\":\"c}]}",
    };
    for (const char *text : rows) {
        SCOPED_TRACE(text);
        bool success = true;
        read(QString::fromUtf8(text), success);
        EXPECT_FALSE(success);
    }
}

// Null and empty text differ: a default QString succeeds with an invalid value, while QString("")
// is non-null and fails. Replacing an isNull check in the reader by isEmpty would break this.
TEST(JsonReader, NullTextIsAnInvalidValueAndSuccess)
{
    bool success = false;
    EXPECT_FALSE(read(QString(), success).isValid());
    EXPECT_TRUE(success);
    EXPECT_FALSE(read(QString(""), success).isValid());
    EXPECT_FALSE(success);
}

// Elements read before the failure are dropped, so the 1 and 2 do not survive, but the outermost
// container keeps its type. A caller therefore has to look at the flag, as the value alone
// resembles a valid empty container.
TEST(JsonReader, FailureInsideContainersGivesEmptyContainers)
{
    bool success = true;
    const QVariant list = read("[1, 2, \"open", success);
    EXPECT_FALSE(success);
    EXPECT_EQ(list, QVariant(QVariantList()));
    const QVariant map = read("{\"a\": [1, 2", success);
    EXPECT_FALSE(success);
    EXPECT_EQ(map, QVariant(QVariantMap()));
}

TEST(JsonReader, NestingIsCappedInsteadOfExhaustingTheStack)
{
    // Taken from the reader's own constant, so the boundary rows follow when the cap changes.
    const int limit = Json::kMaximumDepth;
    struct Row
    {
        const char *name;
        int depth;
        bool success;
    };
    // The first two rows sit on either side of the cap; the third is deep enough to trouble a
    // reader that recursed without one.
    const Row rows[] = {{"at the limit", limit, true}, {"one deeper", limit + 1, false}, {"far deeper", 200000, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bool success = false;
        read(QString(row.depth, '[') + QString(row.depth, ']'), success);
        EXPECT_EQ(success, row.success);
        // For depth 2 this gives {"a":{"a":1}}. Objects and arrays are held to the same cap, and
        // the innermost 1 does not count as a level, since depth equal to the limit still
        // succeeds.
        read(QString("{\"a\":").repeated(row.depth) + "1" + QString(row.depth, '}'), success);
        EXPECT_EQ(success, row.success);
    }
}

TEST(JsonWriter, WritesTheFixedLayout)
{
    QVariantHash hash;
    // One key only, because QVariantHash has no defined iteration order and the expected text is
    // fixed.
    hash.insert("only", true);
    struct Row
    {
        const char *name;
        QVariant value;
        QByteArray expected;
    };
    // Empty containers keep both inner spaces. Slashes and the control character 0x01 pass through
    // unescaped, and non-ASCII text is written as UTF-8. A whole double gets ".0", so 2.0 stays
    // distinguishable from the integer 2 when read back, while 1e+20 is left as it is. The long
    // form of 0.1 shows 20 significant digits.
    const Row rows[] = {
        {"invalid", QVariant(), "null"},
        {"empty list", QVariantList{}, "[  ]"},
        {"empty map", QVariantMap{}, "{  }"},
        {"empty hash", QVariantHash{}, "{  }"},
        {"list", QVariantList{1, QString("a"), QVariant()}, "[ 1, \"a\", null ]"},
        {"string list", QStringList{"x", "y"}, "[ \"x\", \"y\" ]"},
        {"map in key order", QVariantMap{{"b", 1}, {"a", QString("say \"hi\"")}},
         "{ \"a\" : \"say \\\"hi\\\"\", \"b\" : 1 }"},
        {"hash", hash, "{ \"only\" : true }"},
        {"escapes", QString("\\\b\f\n\r\t/\x01"), "\"\\\\\\b\\f\\n\\r\\t/\x01\""},
        {"non-ASCII as UTF-8", QString::fromUtf8("\xc3\xa9\xe2\x82\xac"), "\"\xc3\xa9\xe2\x82\xac\""},
        {"byte array", QByteArray("raw"), "\"raw\""},
        {"whole double", 2.0, "2.0"},
        {"half", 0.5, "0.5"},
        {"tenth", 0.1, "0.10000000000000000555"},
        {"large", 1e20, "1e+20"},
        {"not a number", std::nan(""), "nan.0"},
        {"false", false, "false"},
        {"largest unsigned", QVariant(std::numeric_limits<qulonglong>::max()), "18446744073709551615"},
        {"negative", QVariant(qlonglong(-7)), "-7"},
        {"int", QVariant(int(-12)), "-12"},
        {"date", QDate(2019, 3, 7), "\"2019-03-07\""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bool success = false;
        const QByteArray text = Json::serialize(row.value, success);
        EXPECT_TRUE(success);
        EXPECT_EQ(text, row.expected);
    }
}

TEST(JsonWriter, OneUnwritableValueFailsTheWhole)
{
    const QVariant point = QPoint(1, 2);
    QVariantHash hash;
    hash.insert("p", point);
    // QPoint has no JSON form here. It is tried at the top, among writable list neighbours, two
    // levels down and inside a hash, so a failure has to travel up through each kind of container.
    const QVariant rows[] = {point, QVariantList{1, point, 2}, QVariantMap{{"a", 1}, {"b", QVariantList{point}}}, hash};
    int row = 0;
    for (const QVariant &value : rows) {
        // These rows have no names, so the running index identifies the failing one.
        SCOPED_TRACE(row++);
        bool success = true;
        const QByteArray text = Json::serialize(value, success);
        EXPECT_FALSE(success);
        // Checks for null, which is stricter than empty: no partial text may come back.
        EXPECT_TRUE(text.isNull());
    }
}

namespace {

// Values of the kinds the reader gives back, with every character class that
// needs escaping.
QVariant randomValue(std::mt19937 &random, int depth)
{
    // Kinds 6 and 7 are the containers. They are left out once depth exceeds 4, which ends the
    // recursion with at most five containers inside each other.
    std::uniform_int_distribution<int> kind(0, depth > 4 ? 5 : 7);
    switch (kind(random)) {
    case 0:
        return QVariant();
    case 1:
        return QVariant(random() % 2 == 0);
    case 2:
        // The generator yields 32-bit values; multiplying by 977 in 64 bits reaches numbers that
        // do not fit into 32.
        return QVariant(qulonglong(random()) * 977u);
    case 3:
        // Subtracting 1 keeps the result in -100000 to -1. A zero would be read back as unsigned.
        return QVariant(-qlonglong(random() % 100000) - 1);
    case 4:
        // Multiples of one eighth are exact in binary, so their decimal text restores the same
        // double. Whole results occur too and depend on the writer's ".0".
        return QVariant(double(int(random() % 200000) - 100000) / 8.0 + 0.125);
    case 5: {
        // Brackets, colons and commas check that string content is not taken for structure. No
        // unit is a surrogate, so any sequence is valid UTF-16 and survives the trip through
        // UTF-8.
        static const char16_t units[]
            = {u'a', u'"', u'\\', u'/', u'\n', u'\t', u'\r', u'\b', u'\f', 0x01, 0xe9, 0x20ac, u'{', u']', u':', u','};
        QString text;
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            text.append(QChar(units[random() % (sizeof units / sizeof units[0])]));
        return text;
    }
    case 6: {
        QVariantList list;
        const int count = static_cast<int>(random() % 5);
        for (int i = 0; i < count; ++i)
            list.append(randomValue(random, depth + 1));
        return list;
    }
    default: {
        QVariantMap map;
        const int count = static_cast<int>(random() % 5);
        // Passing depth 5 for the key yields a scalar, which is turned into text. The appended
        // index, a single digit, keeps keys distinct and non-empty even when two scalars give the
        // same text.
        for (int i = 0; i < count; ++i)
            map.insert(randomValue(random, 5).toString() + QString::number(i), randomValue(random, depth + 1));
        return map;
    }
    }
}

} // namespace

TEST(Json, WrittenValuesReadBackUnchanged)
{
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(20190307);
    for (int i = 0; i < 2000; ++i) {
        const QVariant value = randomValue(random, 0);
        bool written = false;
        const QByteArray text = Json::serialize(value, written);
        ASSERT_TRUE(written);
        bool read = false;
        const QVariant back = Json::parse(QString::fromUtf8(text), read);
        ASSERT_TRUE(read) << text.constData();
        ASSERT_EQ(back, value) << text.constData();
    }
}

TEST(JsonReader, SurvivesMangledText)
{
    // Cuts, swaps and stray characters in valid texts: the reader must end
    // cleanly, and whatever it accepts must be writable.
    std::mt19937 random(7);
    // Made of JSON punctuation, escape and number characters and keyword letters, so that edits
    // land in the reader's special cases more often than arbitrary characters would.
    const QString alphabet = QStringLiteral("{}[]:,\"\\u0aeE.-+truefalsnl \t\n");
    for (int i = 0; i < 20000; ++i) {
        QString text = QString::fromUtf8(Json::serialize(randomValue(random, 0)));
        const int edits = 1 + static_cast<int>(random() % 4);
        // Truncating at 0 can empty the text, and the modulo by its size below would then divide
        // by zero.
        for (int e = 0; e < edits && !text.isEmpty(); ++e) {
            const int at = static_cast<int>(random() % text.size());
            switch (random() % 3) {
            case 0:
                text.truncate(at);
                break;
            case 1:
                text[at] = alphabet.at(static_cast<int>(random() % alphabet.size()));
                break;
            default:
                text.insert(at, alphabet.at(static_cast<int>(random() % alphabet.size())));
                break;
            }
        }
        bool success = false;
        const QVariant value = Json::parse(text, success);
        // Rejection is a fine outcome for mangled text; only accepted values have something
        // further to check.
        if (success) {
            bool written = false;
            Json::serialize(value, written);
            EXPECT_TRUE(written) << text.toStdString();
        }
    }
}
