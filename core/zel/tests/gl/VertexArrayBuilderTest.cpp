/*
 * Checks how calls in the style of immediate-mode OpenGL are collected into flat float arrays, by
 * comparing the stored values and the messages logged on the way. A typical test sets a component
 * count and an expected vertex count, pushes values, then reads the array or its size in vertices.
 * A broken rule shows up as a critical message while the data is still kept, so a test looks at
 * both sides. Captured messages pile up, which is why the log is cleared before a step whose
 * messages are judged on their own.
 */
#include "gl/VertexArrayBuilder.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using Oberline::Zel::VertexArrayBuilder;
using Oberline::Zel::VertexArrayBuilderStorage;

namespace {

// Copies into a std::vector so the result compares element by element with the literal lists
// below. Exact float equality is enough because the values are stored, not computed.
std::vector<float> values(const QVector<float> &data)
{
    return std::vector<float>(data.begin(), data.end());
}

// The engine's assertion text for a condition and message.
QString assertion(const QString &condition, const QString &message)
{
    // Starts in the middle of a log line, at a closing bracket: the tests match the end of a
    // message or hand this text to count(), so whatever stands before the bracket is left out.
    return QStringLiteral("] [ !! ] Assertion '") + condition + QStringLiteral("' failed: ") + message;
}

// Counts critical messages whatever their text, so a test that also matches a text notices an
// additional report.
int criticalCount(const MessageCapture &log)
{
    int n = 0;
    for (const auto &m : log.messages())
        n += m.type == QtCriticalMsg ? 1 : 0;
    return n;
}

} // namespace

TEST(VertexArrayBuilder, ShortCallsAreFilledWithZeros)
{
    // fill makes the calls, data picks the stream to read back, and what names the row in a
    // failure message, since the rows share the same two expectations.
    struct Case
    {
        const char *what;
        std::function<void(VertexArrayBuilder &)> fill;
        // The lambdas spell out their reference return type. A deduced one would return the
        // QVector by value, and the reference coming out of std::function would then point at a
        // destroyed temporary.
        std::function<const QVector<float> &(const VertexArrayBuilder &)> data;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"glColor3f on 4 components",
         [](VertexArrayBuilder &b) {
             b.setColorSpec(4, 1);
             // Three values for four components: the missing alpha becomes 0, not the 1 that
             // OpenGL itself would assume for glColor3f.
             b.glColor3f(1, 0, 0);
         },
         [](const VertexArrayBuilder &b) -> const QVector<float> & { return b.getColorData(); },
         {1, 0, 0, 0}},
        {"glColor4f on 4 components",
         [](VertexArrayBuilder &b) {
             b.setColorSpec(4, 1);
             b.glColor4f(0.25f, 0.5f, 0.75f, 1);
         },
         [](const VertexArrayBuilder &b) -> const QVector<float> & { return b.getColorData(); },
         {0.25f, 0.5f, 0.75f, 1}},
        {"glVertex2f on 3 components",
         [](VertexArrayBuilder &b) {
             b.setVertexSpec(3, 2);
             // The short call comes first so that its padding has an effect on the next one.
             // Without the zero the array would be 4, 5, 1, 2, 3 and the second vertex would start
             // one float early.
             b.glVertex2f(4, 5);
             b.glVertex3f(1, 2, 3);
         },
         [](const VertexArrayBuilder &b) -> const QVector<float> & { return b.getVertexData(); },
         {4, 5, 0, 1, 2, 3}},
        {"glTexCoord1f on 2 components",
         [](VertexArrayBuilder &b) {
             b.setTexCoordSpec(2, 1);
             b.glTexCoord1f(7);
             b.glTexCoord2f(8, 9);
         },
         [](const VertexArrayBuilder &b) -> const QVector<float> & { return b.getTexCoordData(); },
         {7, 0, 8, 9}},
        {"glNormal3f on 4 components",
         [](VertexArrayBuilder &b) {
             b.setNormalSpec(4, 1);
             b.glNormal3f(0, 0, 1);
         },
         [](const VertexArrayBuilder &b) -> const QVector<float> & { return b.getNormalData(); },
         {0, 0, 1, 0}},
        {"glVertexAttrib2f on 3 components",
         [](VertexArrayBuilder &b) {
             // The first argument, 5, is the index of the generic stream. It is not stored with
             // the values, and the same index reads them back.
             b.setVertexAttribSpec(5, 3, 2);
             b.glVertexAttrib2f(5, 1, 2);
             b.glVertexAttrib3f(5, 3, 4, 5);
         },
         [](const VertexArrayBuilder &b) -> const QVector<float> & { return b.getVertexAttribData(5); },
         {1, 2, 0, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        MessageCapture log;
        VertexArrayBuilder builder;
        c.fill(builder);
        EXPECT_EQ(values(c.data(builder)), c.expected) << c.what;
        // Padding a short call is ordinary use and stays silent, unlike a push that is too long.
        EXPECT_TRUE(log.messages().isEmpty()) << c.what << "\n" << log.dump().toStdString();
    }
}

// A push with more values than the component count logs a critical message but stores all of them,
// so the array can stop being a whole number of vertices.
TEST(VertexArrayBuilderStorage, OverlongPushesAreReportedAndKept)
{
    MessageCapture log;
    VertexArrayBuilderStorage storage;
    storage.setSpec(3, 4);
    storage.pushData(1, 2, 3, 4);
    // An ASSERT, because the next check reads message 0 and needs it to exist.
    ASSERT_EQ(criticalCount(log), 1) << log.dump().toStdString();
    EXPECT_TRUE(log.messages()[0].text.endsWith(
        assertion("4 <= this->_componentCount", "Component Count is not large enough for the data being pushed")));
    EXPECT_EQ(values(storage.getData()), (std::vector<float>{1, 2, 3, 4}));

    log.clear();
    // Four values at 3 per vertex: the division gives 1, and the remainder of 1 is what gets
    // reported.
    EXPECT_EQ(storage.getSize(), 1);
    ASSERT_EQ(criticalCount(log), 1) << log.dump().toStdString();
    EXPECT_TRUE(log.messages()[0].text.endsWith(assertion("0 == (this->_data.size() \\% this->_componentCount)",
                                                          "Component Count and array Size do not match.")));

    // Twelve values are four whole vertices again.
    storage.pushData(5, 6, 7, 8);
    storage.pushData(9, 10, 11, 12);
    // The two pushes above are too long as well and log again. Clearing here leaves just what
    // getSize() has to say.
    log.clear();
    EXPECT_EQ(storage.getSize(), 4);
    EXPECT_TRUE(log.messages().isEmpty()) << log.dump().toStdString();

    // With one component any number of values divides evenly, so the 2 + 3 values count as five
    // vertices and only the pushes are reported. The number in each condition is the length of
    // that push.
    VertexArrayBuilderStorage single;
    single.setSpec(1, 1);
    log.clear();
    single.pushData(1, 2);
    single.pushData(3, 4, 5);
    EXPECT_EQ(log.count(QtCriticalMsg, assertion("2 <= this->_componentCount",
                                                 "Component Count is not large enough for the data being pushed")),
              1);
    EXPECT_EQ(log.count(QtCriticalMsg, assertion("3 <= this->_componentCount",
                                                 "Component Count is not large enough for the data being pushed")),
              1);
    EXPECT_EQ(single.getSize(), 5);
}

TEST(VertexArrayBuilderStorage, PushesBeforeTheSpecAreReportedTwiceAndKept)
{
    MessageCapture log;
    VertexArrayBuilderStorage storage;
    storage.pushData(0.5f);
    EXPECT_EQ(log.count(QtCriticalMsg,
                        assertion("0 != this->_componentCount", "Component Count must be setup before data is pushed")),
              1);
    EXPECT_EQ(log.count(QtCriticalMsg, assertion("1 <= this->_componentCount",
                                                 "Component Count is not large enough for the sdata being pushed")),
              1);
    EXPECT_EQ(criticalCount(log), 2) << log.dump().toStdString();
    EXPECT_EQ(values(storage.getData()), std::vector<float>{0.5f});

    // Without a component count there is no vertex size to divide by.
    log.clear();
    EXPECT_EQ(storage.getSize(), 0);
    EXPECT_EQ(log.count(QtCriticalMsg, assertion("0 != this->_componentCount",
                                                 "Component Count must be setup before size is obtained")),
              1);

    // A generic stream comes into being on its first push, still without a count.
    VertexArrayBuilder builder;
    log.clear();
    builder.glVertexAttrib2f(7, 1, 2);
    EXPECT_EQ(criticalCount(log), 2) << log.dump().toStdString();
    EXPECT_EQ(values(builder.getVertexAttribData(7)), (std::vector<float>{1, 2}));
    // The component count is not derived from the two values pushed; the stream holds data while
    // its count stays 0.
    EXPECT_EQ(builder.getVertexAttribStorage(7).getComponentCount(), 0u);

    // A builder with no vertex spec reports and counts no vertices.
    log.clear();
    EXPECT_EQ(VertexArrayBuilder().getVertexCount(), 0);
    // One message, not four: streams without a component count are left out of the comparison with
    // the vertex count.
    EXPECT_EQ(criticalCount(log), 1) << log.dump().toStdString();
}

TEST(VertexArrayBuilderStorage, RespecifyingIsReportedAndAppliesToTheDataThere)
{
    MessageCapture log;
    VertexArrayBuilderStorage storage;
    storage.setSpec(3, 2);
    storage.pushData(1, 2, 3);
    storage.pushData(4, 5, 6);
    EXPECT_TRUE(log.messages().isEmpty());

    // The new count replaces the old one although it is reported. Stored floats are neither
    // cleared nor regrouped, only divided differently: six values were two vertices at 3
    // components and are three at 2.
    storage.setSpec(2, 0);
    ASSERT_EQ(criticalCount(log), 1) << log.dump().toStdString();
    EXPECT_TRUE(log.messages()[0].text.endsWith(
        assertion("0 == this->_componentCount", "Component Count already set to 3. Try to reset to 2")));
    EXPECT_EQ(storage.getComponentCount(), 2u);
    EXPECT_EQ(storage.getSize(), 3);
    EXPECT_EQ(values(storage.getData()), (std::vector<float>{1, 2, 3, 4, 5, 6}));

    VertexArrayBuilderStorage zero;
    log.clear();
    zero.setSpec(0, 10);
    EXPECT_EQ(log.count(QtCriticalMsg, assertion("0 != componentCount", "Component Count may not be 0.")), 1);
}

// The second argument of setSpec() is a number of vertices, so 3 components and 100 vertices need
// room for 300 floats. An unchanged data address shows that filling the array does not reallocate.
TEST(VertexArrayBuilderStorage, TheSpecReservesTheWholeArray)
{
    VertexArrayBuilderStorage storage;
    storage.setSpec(3, 100);
    ASSERT_GE(storage.getData().capacity(), 300);
    storage.pushData(0, 0, 0);
    const float *start = storage.getData().constData();
    for (int i = 1; i < 100; ++i)
        storage.pushData(float(i), 0, 0);
    EXPECT_EQ(storage.getData().constData(), start);
    EXPECT_EQ(storage.getSize(), 100);
}

// The positions set the count. Colours, texture coordinates and normals are compared with it once
// they have a component count, and a mismatch is logged without changing the result.
TEST(VertexArrayBuilder, VertexCountReportsMismatchedStreams)
{
    VertexArrayBuilder builder;
    builder.setVertexSpec(3, 6);
    for (int i = 0; i < 6; ++i)
        builder.glVertex3f(float(i), 0, 0);

    {
        // No colour, texture-coordinate or normal spec: nothing to compare.
        MessageCapture log;
        EXPECT_EQ(builder.getVertexCount(), 6);
        EXPECT_TRUE(log.messages().isEmpty()) << log.dump().toStdString();
    }

    builder.setColorSpec(4, 6);
    builder.setTexCoordSpec(2, 6);
    builder.setNormalSpec(3, 6);
    // Leaves 5 colours, 6 texture coordinates and 4 normals against 6 positions, so two of the
    // three streams disagree.
    for (int i = 0; i < 6; ++i) {
        if (i < 5)
            builder.glColor4f(1, 1, 1, 1);
        builder.glTexCoord2f(0, 0);
        if (i < 4)
            builder.glNormal3f(0, 0, 1);
    }
    // Generic streams are never compared.
    builder.setVertexAttribSpec(3, 2, 1);
    builder.glVertexAttrib2f(3, 0, 0);

    // Created after the pushes, so it holds only what getVertexCount() reports.
    MessageCapture log;
    EXPECT_EQ(builder.getVertexCount(), 6);
    EXPECT_EQ(criticalCount(log), 2) << log.dump().toStdString();
    EXPECT_EQ(
        log.count(QtCriticalMsg, assertion("this->_color.getComponentCount() == 0 || count == this->_color.getSize()",
                                           "Color count must match vertex count")),
        1);
    EXPECT_EQ(
        log.count(QtCriticalMsg, assertion("this->_normal.getComponentCount() == 0 || count == this->_normal.getSize()",
                                           "Normal count must match vertex count")),
        1);
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("TexCoord count must match vertex count")), 0);

    // A seventh texture coordinate: too many entries are a mismatch just as too few are.
    builder.glTexCoord2f(0, 0);
    log.clear();
    builder.getVertexCount();
    EXPECT_EQ(log.count(QtCriticalMsg,
                        assertion("this->_texCoord.getComponentCount() == 0 || count == this->_texCoord.getSize()",
                                  "TexCoord count must match vertex count")),
              1);
}

TEST(VertexArrayBuilder, CopiesShareUntilWrittenAndStayIndependent)
{
    VertexArrayBuilder original;
    original.setVertexSpec(2, 2);
    original.setColorSpec(3, 2);
    original.setVertexAttribSpec(1, 2, 2);
    original.glVertex2f(1, 2);
    original.glColor3f(1, 0, 0);
    original.glVertexAttrib2f(1, 5, 6);

    VertexArrayBuilder copy = original;
    // Equal addresses show that the copy shares the memory. constData() does not detach, so asking
    // for the address leaves the sharing intact.
    EXPECT_EQ(copy.getVertexData().constData(), original.getVertexData().constData());

    copy.glVertex2f(3, 4);
    copy.glColor3f(0, 1, 0);
    copy.glVertexAttrib2f(1, 7, 8);
    {
        MessageCapture log; // stream 2 has no spec: reported, not the point here
        // Adds a stream the original lacks, to show that the set of generic streams is separate
        // too and not just the values inside it.
        copy.glVertexAttrib2f(2, 9, 9);
    }

    EXPECT_EQ(values(original.getVertexData()), (std::vector<float>{1, 2}));
    EXPECT_EQ(values(original.getColorData()), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(values(original.getVertexAttribData(1)), (std::vector<float>{5, 6}));
    EXPECT_TRUE(original.getVertexAttribData(2).isEmpty());
    EXPECT_EQ(values(copy.getVertexData()), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(copy.getVertexCount(), 2);

    // Reading a missing generic stream yields an empty one and adds none.
    EXPECT_TRUE(original.getVertexAttribData(7).isEmpty());
    EXPECT_EQ(original.getVertexAttribStorage(7).getComponentCount(), 0u);
    EXPECT_TRUE(original.getVertexAttribStorage(7).getData().isEmpty());
    EXPECT_EQ(original.getVertexAttribStorage(1).getSize(), 1);
}
