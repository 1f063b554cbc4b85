/*
 * Drives the CSV parser and writer over in-memory buffers and checks them against each other. The
 * parser tests feed byte strings in and compare either a flattened text of all records or single
 * rows with their status flags. The writer test compares the exact bytes written, then sends them
 * through the same reading helper. The last test joins both halves: it parses a fixture, writes
 * the records out again and compares the result with a second fixture.
 */
#include "io/parsers/CSVFileParser.h"
#include "io/writers/CSVFileWriter.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTextCodec>

#include <memory>

using Hueloom::Parsers::CSVFileParser;
using Hueloom::Writers::CSVFileWriter;

namespace {

// Every call builds its own buffer and parser, so no case starts at a read position left by
// another. The data has to be set before opening, because QBuffer ignores setData() while it is
// open.
QList<QStringList> readAll(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    CSVFileParser parser(&buffer);
    return parser.readAll();
}

// Flattens records into one string, so a table row can state fields and record limits together:
// two records of two fields print as "[a|b][c|d]", and no records print as an empty string. A "|"
// inside a field would look like a separator, so the inputs in the table contain none.
QString dump(const QList<QStringList> &records)
{
    QStringList rows;
    for (const QStringList &record : records)
        rows << QLatin1Char('[') + record.join(QStringLiteral("|")) + QLatin1Char(']');
    return rows.join(QString());
}

struct ReadCase
{
    const char *name;
    QByteArray input;
    QString expected; // records as [f|f][f]
};

} // namespace

TEST(CSVFileParserTest, ReadsRecords)
{
    // Quotes toggle quoting anywhere in a field: in ab"c,d"e,f the first comma lies between quotes
    // and is data, which gives "abc,de" and "f". A line break at the very end closes the last
    // record and does not open an empty one. CRLF inside quotes arrives as a plain LF.
    const ReadCase cases[] = {
        {"quoted separator and trimming", "a, \"b,c\" ,d", "[a|b,c|d]"},
        {"doubled quotes", "\"say \"\"hi\"\"\"", "[say \"hi\"]"},
        {"quotes start inside a field", "ab\"c,d\"e,f", "[abc,de|f]"},
        {"quoted field over lines", "a,\"x\ny\",b\nc", "[a|x\ny|b][c]"},
        {"quoted field over CRLF lines", "a,\"x\r\ny\",b\r\nc\r\n", "[a|x\ny|b][c]"},
        {"LF endings", "a,b\nc,d\n", "[a|b][c|d]"},
        {"CRLF endings", "a,b\r\nc,d\r\n", "[a|b][c|d]"},
        {"CR endings", "a,b\rc,d\r", "[a|b][c|d]"},
        {"mixed endings", "a\rb\r\nc\nd", "[a][b][c][d]"},
        {"empty lines give one empty field", "a\n\nb\n", "[a][][b]"},
        {"empty fields", ",,", "[||]"},
        {"comments between data are skipped", "#x,y\na\n# note\nb\n", "[a][b]"},
        {"unbalanced quote takes the rest", "a,\"b\nc,d\n", "[a|b\nc,d]"},
        {"trailing separator", "a,\n", "[a|]"},
        {"nothing", "", ""},
    };
    for (const ReadCase &c : cases)
        EXPECT_EQ(dump(readAll(c.input)), c.expected) << c.name;
}

TEST(CSVFileParserTest, CommentRowGivesColumnNamesOnlyFromACommentLine)
{
    {
        QBuffer buffer;
        buffer.setData("#name, r,g,b\nRed,255,0,0\n");
        buffer.open(QIODevice::ReadOnly);
        CSVFileParser parser(&buffer);
        // The flag starts at the opposite of the expected result, so the check below passes only
        // if the call really sets it.
        bool ok = false;
        // The "#" is removed from the first name, and the blank before "r" is trimmed like in any
        // unquoted field.
        EXPECT_EQ(parser.readRow(CSVFileParser::CommentRow, &ok), (QStringList{"name", "r", "g", "b"}));
        EXPECT_TRUE(ok);
        EXPECT_EQ(parser.readRow(CSVFileParser::DataRow, &ok), (QStringList{"Red", "255", "0", "0"}));
        EXPECT_TRUE(ok);
        // Both lines are consumed by now, and the end of the input is reported through the flag.
        parser.readRow(CSVFileParser::DataRow, &ok);
        EXPECT_FALSE(ok);
    }
    {
        QBuffer buffer;
        buffer.setData("name,r\nRed,1\n");
        buffer.open(QIODevice::ReadOnly);
        CSVFileParser parser(&buffer);
        bool ok = true;
        EXPECT_TRUE(parser.readRow(CSVFileParser::CommentRow, &ok).isEmpty());
        EXPECT_FALSE(ok);
        // The line stays for the next read.
        EXPECT_EQ(parser.readLine(&ok), (QStringList{"name", "r"}));
        EXPECT_EQ(parser.readLine(&ok), (QStringList{"Red", "1"}));
        // A kind that is neither CommentRow nor DataRow yields an empty list.
        EXPECT_TRUE(parser.readRow(CSVFileParser::RowKind(7)).isEmpty());
    }
    {
        // With the flag given, a comment line is a record of its own.
        QBuffer buffer;
        buffer.setData("a\n# b , c\n");
        buffer.open(QIODevice::ReadOnly);
        CSVFileParser parser(&buffer);
        // Starts as true so that the first read has to clear it for a plain data line.
        bool isComment = true;
        EXPECT_EQ(parser.readLine(nullptr, &isComment), QStringList{"a"});
        EXPECT_FALSE(isComment);
        EXPECT_EQ(parser.readLine(nullptr, &isComment), (QStringList{"b", "c"}));
        EXPECT_TRUE(isComment);
    }
}

TEST(CSVFileParserTest, ReadsUtf16WithByteOrderMark)
{
    for (const char *name : {"UTF-16BE", "UTF-16LE", "UTF-32LE"}) {
        QTextCodec *codec = QTextCodec::codecForName(name);
        ASSERT_NE(codec, nullptr) << name;
        // IgnoreHeader stops the encoder from adding a byte order mark of its own. The U+FEFF put
        // before the text below is then the only one, encoded in the byte order of the codec under
        // test.
        std::unique_ptr<QTextEncoder> encoder(codec->makeEncoder(QTextCodec::IgnoreHeader));
        // The expected text begins directly with "Grün", so the mark must be consumed and not end
        // up in the first field. The quoted "ä,ö" shows that separators and quotes are recognised
        // after decoding.
        const QByteArray data = encoder->fromUnicode(QString(QChar(0xFEFF)) + QString::fromUtf8("Grün,\"ä,ö\"\n"));
        EXPECT_EQ(dump(readAll(data)), QString::fromUtf8("[Grün|ä,ö]")) << name;
    }
}

TEST(CSVFileWriterTest, QuotesOnlyWhereNeededAndReadsBack)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        CSVFileWriter writer(&buffer);
        EXPECT_TRUE(writer.writeField(QStringLiteral("a")));
        EXPECT_TRUE(writer.writeField(QStringLiteral("b,c")));
        EXPECT_TRUE(writer.writeField(QStringLiteral("x\"y")));
        EXPECT_TRUE(writer.endRow());
        // A skipped field still takes up its column: the second row begins with a bare comma in
        // the expected bytes.
        writer.skipField();
        writer.writeInt(-12);
        // The float comes out as 0.1, not as the longer digits its value shows when widened to
        // double.
        writer.writeFloat(0.1f);
        writer.writeField(QStringLiteral("two\nlines"));
        writer.writeField(QString());
        writer.endRow();
        EXPECT_TRUE(writer.flush());
        EXPECT_FALSE(writer.hasWriteFailed());
    }
    // Only three fields get quotes: "b,c" for the comma, x"y for the quote, which is doubled, and
    // the one with a line break. The null string at the end of row two leaves nothing after its
    // comma.
    EXPECT_EQ(buffer.data(), QByteArray("a,\"b,c\",\"x\"\"y\"\n,-12,0.1,\"two\nlines\",\n"));

    EXPECT_EQ(dump(readAll(buffer.data())), QStringLiteral("[a|b,c|x\"y][|-12|0.1|two\nlines|]"));
}

TEST(CSVFileTest, GoldenFileReadsAndWritesBack)
{
    // QBuffer works on this array through a pointer, so it must stay alive as long as the parser
    // reads.
    QByteArray data = TestSupport::readFixture(QStringLiteral("csv/records.csv"));
    QBuffer input(&data);
    input.open(QIODevice::ReadOnly);
    CSVFileParser parser(&input);
    const QStringList header = parser.readRow(CSVFileParser::CommentRow);
    EXPECT_EQ(header, (QStringList{"name", "note", "amount"}));
    const QList<QStringList> records = parser.readAll();
    EXPECT_EQ(dump(records),
              QString::fromUtf8("[plain|quoted, with a comma|1][say \"hi\"|two\nlines|-2.5][Gr\xc3\xbcn||]"));

    // Written again, quotes stay only where a field needs them.
    QByteArray written;
    QBuffer output(&written);
    output.open(QIODevice::WriteOnly);
    {
        CSVFileWriter writer(&output);
        QStringList headerFields = header;
        // Reading the comment row dropped the "#". Without putting it back, the names would be
        // written as an ordinary data row.
        headerFields[0].prepend(QLatin1Char('#'));
        for (const QStringList &record : QList<QStringList>{headerFields} + records) {
            for (const QString &field : record)
                writer.writeField(field);
            writer.endRow();
        }
        ASSERT_TRUE(writer.flush());
    }
    // Compared as std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(written.toStdString(), TestSupport::readFixture(QStringLiteral("csv/records-written.csv")).toStdString());
}
