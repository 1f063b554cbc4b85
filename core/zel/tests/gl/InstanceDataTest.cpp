// Single records of a plan: what each write touches, what is reported, and
// which texture tokens a record remembers.
#include "GLTestSupport.h"
#include "GPUModelTestSupport.h"

#include "../MessageCapture.h"
#include "gl/InstanceData.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"

#include <QByteArray>

#include <cstring>

using namespace Oberline::Zel;
using GPUModelTest::materialPlan;

namespace {

// mid() returns fewer bytes when the range runs past the end, so a record that is too short fails
// the comparison by its size.
QByteArray bytesAt(const InstanceData &data, int offset, int count)
{
    return data.dataArray().mid(offset, count);
}

// Copying the bytes avoids reading through a misaligned pointer. The offset is not checked: the
// caller must leave 8 bytes after it within the record.
quint64 tokenAt(const InstanceData &data, int offset)
{
    quint64 value = 0;
    std::memcpy(&value, data.dataArray().constData() + offset, sizeof value);
    return value;
}

} // namespace

TEST(InstanceData, MembersAreWrittenWhereThePlanPutsThemAndUnknownOnesAreDropped)
{
    // The plan is requested before the record is built, because a record whose name the registry
    // lacks stays empty.
    materialPlan();
    MessageCapture log;
    InstanceData data(QStringLiteral("ZelTestMaterial"));
    ASSERT_EQ(data.dataArray(), QByteArray(96, '\0'));
    EXPECT_EQ(data.name(), QStringLiteral("ZelTestMaterial"));

    // A 3-vector member is 16 bytes; the 12 given leave the fourth float alone.
    const float kd[3] = {0.25f, 0.5f, 0.75f};
    data.set(QStringLiteral("Kd"), kd, sizeof kd);
    EXPECT_EQ(bytesAt(data, 0, 12), QByteArray(reinterpret_cast<const char *>(kd), 12));
    // Kd starts at 0, so bytes 12 to 95 must still be zero; this covers the unused fourth float
    // and the other members alike.
    EXPECT_EQ(bytesAt(data, 12, 84), QByteArray(84, '\0'));

    // Members the plan lacks are dropped without a word.
    const QByteArray before = data.dataArray();
    const float ka[3] = {1.0f, 1.0f, 1.0f};
    data.set(QStringLiteral("Ka"), ka, sizeof ka);
    EXPECT_EQ(data.dataArray(), before);
    EXPECT_TRUE(log.messages().isEmpty()) << log.dump().toStdString();

    // get copies the member, never more than asked.
    float back[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    // Eight bytes are two floats, so the third element keeps its marker value of 9.
    data.get(QStringLiteral("Kd"), back, 8);
    EXPECT_EQ(back[0], 0.25f);
    EXPECT_EQ(back[1], 0.5f);
    EXPECT_EQ(back[2], 9.0f);
    // Asking for a member the plan lacks leaves the caller's buffer as it was, so a caller has to
    // initialise it beforehand.
    data.get(QStringLiteral("Ka"), back, sizeof back);
    EXPECT_EQ(back[2], 9.0f);

    // Copies are values.
    InstanceData copy = data;
    copy.clear();
    // clear() zeroes the bytes but keeps the length of 96, so the record can be written again
    // without being rebuilt.
    EXPECT_EQ(copy.dataArray(), QByteArray(96, '\0'));
    EXPECT_EQ(data.dataArray(), before);
}

TEST(InstanceData, WritingATextureMemberAsPlainBytesIsReportedAndStillWritten)
{
    materialPlan();
    InstanceData data(QStringLiteral("ZelTestMaterial"));
    MessageCapture log;
    // Each byte of the token differs, so a shifted, shortened or reordered copy would show.
    const quint64 token = 0x0102030405060708ull;
    data.set(QStringLiteral("map_Kd"), &token, sizeof token);
    // The failed assertion logs a critical message and lets the call carry on, which is why the
    // token can be found at offset 56 afterwards.
    ASSERT_EQ(log.lines(QtCriticalMsg).size(), 1) << log.dump().toStdString();
    EXPECT_TRUE(log.lines(QtCriticalMsg)[0].endsWith(
        QStringLiteral("[ !! ] Assertion 'InstanceDataPlan::eTexture != _plan->dataType(dataName)' failed: "
                       "InstanceData::set( 'map_Kd') call on data type 0")))
        << log.dump().toStdString();
    EXPECT_EQ(tokenAt(data, 56), token);
}

TEST(InstanceData, WithoutAPlanWritesAreReportedAndNothingIsKept)
{
    MessageCapture log;
    InstanceData data;
    const float value = 1.0f;
    data.set(QStringLiteral("Kd"), &value, sizeof value);
    // Writing by offset goes past the name lookup and so has to check for a plan on its own; with
    // the write above that makes two reports.
    data.set(0, &value, sizeof value);
    const QStringList critical = log.lines(QtCriticalMsg);
    ASSERT_EQ(critical.size(), 2) << log.dump().toStdString();
    for (const QString &line : critical) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("[InstanceData.cpp:"))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral("] InstanceData::set() : There is no associated instanceData plan. "
                                                 "set() should not be called on such InstanceData")))
            << line.toStdString();
    }
    EXPECT_TRUE(data.dataArray().isEmpty());
    EXPECT_TRUE(data.name().isEmpty());

    // An unknown plan name leaves the record the same way (the registry warns).
    log.clear();
    // The constructor looks the name up once, hence the single warning counted below.
    InstanceData unknown(QStringLiteral("ZelTestNoSuchPlan"));
    EXPECT_TRUE(unknown.dataArray().isEmpty());
    EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("ZelTestNoSuchPlan")), 1) << log.dump().toStdString();
}

TEST(InstanceData, WritesReachingOutsideTheRecordAreRefused)
{
    materialPlan();
    InstanceData data(QStringLiteral("ZelTestMaterial"));
    const QByteArray before = data.dataArray();
    // The first 20 bytes are non-zero, so a write that ran past a 16-byte member would leave 17 to
    // 20 in the next one.
    const char bytes[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    struct Case
    {
        const char *name;
        int offset;
        quint64 count;
    };
    // The record has 96 bytes. The last case asks for 80 + 32 = 112 and is refused as a whole: the
    // 16 bytes that would fit are not written either.
    const Case cases[] = {{"negative offset", -4, 4}, {"past the end", 96, 1}, {"straddling the end", 80, 32}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps the count at one message per refused write.
        MessageCapture log;
        data.set(c.offset, bytes, c.count);
        EXPECT_EQ(data.dataArray(), before);
        EXPECT_EQ(log.lines(QtCriticalMsg).size(), 1) << log.dump().toStdString();
    }

    // Too many bytes for a member stop at the member's end.
    MessageCapture log;
    // Unlike a write by offset, a write by name is cut to the member: 16 of the 32 bytes are
    // stored, and the excess is reported.
    data.set(QStringLiteral("Ke"), bytes, 32);
    EXPECT_EQ(log.lines(QtCriticalMsg).size(), 1) << log.dump().toStdString();
    const int ke = materialPlan()->offset(QStringLiteral("Ke"));
    EXPECT_EQ(bytesAt(data, ke, 16), QByteArray(bytes, 16));
    EXPECT_EQ(data.dataArray().size(), 96);
    EXPECT_EQ(bytesAt(data, ke + 16, 96 - ke - 16), QByteArray(96 - ke - 16, '\0'));
}

class InstanceDataGL : public GLFixture
{ };

// Follows two textures through the overloads of setTexture(). The bytes of the record and its set
// of remembered tokens are checked apart, because a call can change one without the other.
TEST_F(InstanceDataGL, TexturesStoreTheirTokenAndEveryTokenIsRemembered)
{
    materialPlan();
    GPUModelTest::RecordingTextureManager manager;
    // Textures handed to a manager become the manager's.
    Texture *first = new Texture;
    Texture *second = new Texture;
    // The tokens are fetched ahead of the record so that the stored bytes have something to be
    // compared with; the manager must give the same token when setTexture() asks again.
    const TextureToken firstToken = manager.tokenForTexture(first);
    const TextureToken secondToken = manager.tokenForTexture(second);

    InstanceData data(QStringLiteral("ZelTestMaterial"));
    MessageCapture log;
    data.setTexture(QStringLiteral("map_Kd"), first, &manager);
    EXPECT_TRUE(log.messages().isEmpty()) << log.dump().toStdString();
    EXPECT_EQ(tokenAt(data, 56), firstToken.token);

    // A member the plan lacks: the token is still kept, nothing is written.
    const QByteArray before = data.dataArray();
    data.setTexture(QStringLiteral("map_Ka"), second, &manager);
    EXPECT_EQ(data.dataArray(), before);
    EXPECT_TRUE(data.getTextureTokens().contains(secondToken));

    // A plain member: reported, and the token's 8 bytes are written anyway.
    data.setTexture(QStringLiteral("Kd"), second, &manager);
    // One critical message in total also shows that the unknown member above was skipped without a
    // report.
    ASSERT_EQ(log.lines(QtCriticalMsg).size(), 1) << log.dump().toStdString();
    EXPECT_TRUE(log.lines(QtCriticalMsg)[0].endsWith(
        QStringLiteral("[ !! ] Assertion 'InstanceDataPlan::eTexture == _plan->dataType(dataName)' failed: "
                       "InstanceData::setTexture( 'Kd') call on data type 15")))
        << log.dump().toStdString();
    EXPECT_EQ(tokenAt(data, 0), secondToken.token);

    // By offset, with no type to check.
    data.setTexture(72, first, &manager);
    // An offset carries no member name, so the caller alone is responsible for aiming at a texture
    // member.
    EXPECT_EQ(tokenAt(data, 72), firstToken.token);

    // Four calls stored two different textures, and the set holds each token once.
    EXPECT_EQ(data.getTextureTokens(), (QSet<TextureToken>{firstToken, secondToken}));
    // The estimate is the 96 data bytes, 4 for each of the two distinct tokens, and the object
    // itself.
    EXPECT_EQ(data.memoryEstimateCPU(), 96u + 4u * 2u + sizeof(InstanceData));

    // clearTextures forgets the tokens only; clear empties the record too.
    data.clearTextures();
    EXPECT_TRUE(data.getTextureTokens().isEmpty());
    // The token bytes outlive clearTextures(), so after it the record can refer to textures that
    // its token set no longer names.
    EXPECT_EQ(tokenAt(data, 56), firstToken.token);
    // A token is added again so that the empty set after clear() is the work of clear() and not of
    // the earlier clearTextures().
    data.setTexture(QStringLiteral("map_Ks"), first, &manager);
    data.clear();
    EXPECT_EQ(data.dataArray(), QByteArray(96, '\0'));
    EXPECT_TRUE(data.getTextureTokens().isEmpty());
}

TEST_F(InstanceDataGL, AMissingImageGetsTheWhiteTokenOfTheEngineManager)
{
    materialPlan();
    // The overload that takes a file name has no manager argument and uses the engine-wide one, so
    // the expected token must come from there too.
    const TextureToken white = TextureManager::Instance().tokenForColor(QColor(Qt::white));
    InstanceData data(QStringLiteral("ZelTestMaterial"));
    MessageCapture log;
    data.setTexture(QStringLiteral("map_Ns"), QStringLiteral("/nonexistent/zel-test-image.png"));
    EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("Cannot load /nonexistent/zel-test-image.png")), 1)
        << log.dump().toStdString();
    EXPECT_EQ(tokenAt(data, 48), white.token);
    // The fallback token is remembered like that of a loaded image.
    EXPECT_EQ(data.getTextureTokens(), QSet<TextureToken>{white});
}
