// Collections of records on a real driver: what reaches the GPU buffer, when
// it is uploaded again, and which tokens go to the texture manager.
#include "GLTestSupport.h"
#include "GPUModelTestSupport.h"

#include "../MessageCapture.h"
#include "gl/BufferObject.h"
#include "gl/InstanceData.h"
#include "gl/InstanceDataCollection.h"
#include "gl/UniformBufferObject.h"

#include <QByteArray>

#include <cstring>
#include <functional>
#include <memory>

using namespace Oberline::Zel;
using GPUModelTest::materialPlan;
using GPUModelTest::RecordingTextureManager;

namespace {

// What the GPU buffer behind the collection holds now.
QByteArray gpuBytes(InstanceDataCollection &collection, int count)
{
    // The collection has no buffer until a bind has created one; the result is then an empty
    // array.
    QSharedPointer<UniformBufferObject> ubo = collection.getUniformBufferObject();
    if (!ubo)
        return QByteArray();
    QByteArray bytes(count, '\0');
    // The copy-read target serves for the readback, so the uniform buffer binding made by the
    // collection is not disturbed.
    zgl::glBindBuffer(GL_COPY_READ_BUFFER, ubo->bufferObject()->getBO());
    zgl::glGetBufferSubData(GL_COPY_READ_BUFFER, 0, count, bytes.data());
    zgl::glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return bytes;
}

QSet<TextureToken> tokens(std::initializer_list<quint64> values)
{
    QSet<TextureToken> set;
    for (quint64 v : values)
        set.insert(TextureToken(v));
    return set;
}

// Three material records; the texture members of the first two hold their own
// byte offset within the collection as token, the third record stays zero.
QList<InstanceData> threeMaterials()
{
    // The plan must be registered before this is called, because the records look it up by name.
    QList<InstanceData> list;
    for (int record = 0; record < 3; ++record) {
        InstanceData data(QStringLiteral("ZelTestMaterial"));
        const float kd[3] = {float(record), 0.5f, 1.0f};
        data.set(QStringLiteral("Kd"), kd, sizeof kd);
        for (int offset : materialPlan()->textureTokenOffsets()) {
            // For example, map_Kd is at 56, so record 1 holds 1 * 96 + 56 = 152. Each token thus
            // tells which member of which record it came from.
            const quint64 token = record < 2 ? quint64(record * 96 + offset) : 0;
            if (record < 2)
                data.set(offset, &token, sizeof token);
        }
        list.append(data);
    }
    return list;
}

} // namespace

class InstanceDataCollectionGL : public GLFixture
{ };

TEST_F(InstanceDataCollectionGL, RecordsReachTheBufferAndTokensAreGatheredAgainWhenOneChanges)
{
    // Called for its effect: it registers the plan that the next lines refer to by name alone.
    materialPlan();
    RecordingTextureManager manager;
    InstanceDataCollection collection(QStringLiteral("ZelTestMaterial"), threeMaterials());
    EXPECT_EQ(collection.size(), 3);
    // Constructing the collection takes no GPU memory; the buffer is made by the first bind.
    EXPECT_EQ(collection.memoryEstimateGPU(), 0u);

    ASSERT_TRUE(collection.bind(nullptr, &manager));
    // The four offsets of record 0, the same plus 96 for record 1, and one 0 for the four empty
    // members of record 2. Empty tokens are handed on as well, and duplicates merge in the set.
    const QSet<TextureToken> gathered = tokens({48, 56, 64, 72, 144, 152, 160, 168, 0});
    ASSERT_EQ(manager.tokenBinds.size(), 1);
    EXPECT_EQ(manager.tokenBinds[0], gathered);
    QByteArray expected;
    for (const InstanceData &data : threeMaterials())
        expected += data.dataArray();
    EXPECT_EQ(gpuBytes(collection, 288), expected);
    EXPECT_GE(collection.memoryEstimateGPU(), 288u);
    EXPECT_TRUE(collection.unbind(nullptr, &manager));
    ASSERT_EQ(manager.tokenUnbinds.size(), 1);
    EXPECT_EQ(manager.tokenUnbinds[0], gathered);

    // set() of a value re-uploads every record at the next bind but keeps the
    // gathered tokens.
    const float ks[3] = {7.0f, 8.0f, 9.0f};
    collection.set(1, QStringLiteral("Ks"), ks, sizeof ks);
    float back[3] = {};
    collection.get(1, QStringLiteral("Ks"), back);
    EXPECT_EQ(back[2], 9.0f);
    ASSERT_TRUE(collection.bind(nullptr, &manager));
    EXPECT_EQ(manager.tokenBinds.last(), gathered);
    const QByteArray afterSet = gpuBytes(collection, 288);
    // Ks starts at byte 16 of a record, so that of record 1 is at 96 + 16 = 112. fromRawData()
    // does not copy, which is why afterSet has to stay alive.
    EXPECT_EQ(QByteArray::fromRawData(afterSet.constData() + 96 + 16, 12),
              QByteArray(reinterpret_cast<const char *>(ks), 12));
    collection.unbind(nullptr, &manager);

    // set() of a token gathers again: the new map is bound, the one it replaced
    // no more; a set between bind and unbind leaves the unbind to what was bound.
    const quint64 newToken = 4242;
    // Record 1's map_Kd still holds its own offset, 96 + 56 = 152, as token.
    const quint64 replaced = quint64(96 + materialPlan()->offset(QStringLiteral("map_Kd")));
    collection.set(1, QStringLiteral("map_Kd"), &newToken, sizeof newToken);
    ASSERT_TRUE(collection.bind(nullptr, &manager));
    QSet<TextureToken> regathered = gathered;
    regathered.remove(TextureToken(replaced));
    regathered.insert(TextureToken(newToken));
    EXPECT_EQ(manager.tokenBinds.last(), regathered);
    // Puts the old token back while the new one is bound. The unbind must still name 4242, or that
    // texture would stay bound; the bind after it gathers 152 again.
    collection.set(1, QStringLiteral("map_Kd"), &replaced, sizeof replaced);
    collection.unbind(nullptr, &manager);
    EXPECT_EQ(manager.tokenUnbinds.last(), regathered);
    ASSERT_TRUE(collection.bind(nullptr, &manager));
    EXPECT_EQ(manager.tokenBinds.last(), gathered);
    collection.unbind(nullptr, &manager);

    // update() replaces the records; the next bind uploads and gathers again.
    QByteArray replacement(192, '\0');
    const quint64 token = 77;
    // Writes the token into map_Kd of the second record. The remaining texture members are zero,
    // so the set gathered is just 0 and 77.
    replacement.replace(96 + 56, int(sizeof token), reinterpret_cast<const char *>(&token), int(sizeof token));
    collection.update(replacement.constData(), quint64(replacement.size()));
    // The record count follows from the byte count: 192 / 96 = 2.
    EXPECT_EQ(collection.size(), 2);
    ASSERT_TRUE(collection.bind(nullptr, &manager));
    EXPECT_EQ(manager.tokenBinds.last(), tokens({0, 77}));
    EXPECT_EQ(gpuBytes(collection, 192), replacement);
    collection.unbind(nullptr, &manager);

    // Without a manager no tokens are handed anywhere.
    const int binds = manager.tokenBinds.size();
    EXPECT_TRUE(collection.bind(nullptr, nullptr));
    EXPECT_TRUE(collection.unbind(nullptr, nullptr));
    EXPECT_EQ(manager.tokenBinds.size(), binds);
}

TEST_F(InstanceDataCollectionGL, WithoutACurrentContextBindFailsAndALaterBindCreatesTheBuffer)
{
    InstanceDataCollection collection(materialPlan(), quint64(2));
    // Fetched while the context is current, since doneCurrent() clears the context's surface and
    // makeCurrent() needs it again.
    QSurface *surface = gl.context()->surface();
    gl.context()->doneCurrent();
    // A failed bind leaves no half-made buffer behind, and unbind still succeeds, so callers can
    // pair the two without checking.
    EXPECT_FALSE(collection.bind(nullptr, nullptr));
    EXPECT_TRUE(collection.getUniformBufferObject().isNull());
    EXPECT_TRUE(collection.unbind(nullptr, nullptr));

    ASSERT_TRUE(gl.context()->makeCurrent(surface));
    EXPECT_TRUE(collection.bind(nullptr, nullptr));
    EXPECT_FALSE(collection.getUniformBufferObject().isNull());
    // Records made by count alone start zeroed, and the late bind uploads all 2 * 96 bytes.
    EXPECT_EQ(gpuBytes(collection, 192), QByteArray(192, '\0'));
    collection.unbind(nullptr, nullptr);
}

TEST_F(InstanceDataCollectionGL, TooManyRecordsAreReportedAndKept)
{
    InstanceDataPlan *plan = materialPlan();
    const QList<InstanceData> list
        = QVector<InstanceData>(151, InstanceData(QStringLiteral("ZelTestMaterial"))).toList();
    // One record over the limit of 150: 151 * 96 = 14496 bytes. The three cases reach the same
    // limit through the three constructors.
    const QByteArray bytes(151 * 96, '\0');
    struct Case
    {
        const char *name;
        // A factory delays construction until the capture below is in place, because the message
        // is issued by the constructor.
        std::function<InstanceDataCollection *()> make;
        const char *message;
    };
    const Case cases[] = {
        {"list", [&] { return new InstanceDataCollection(QStringLiteral("ZelTestMaterial"), list); },
         "Assertion 'size_t(instanceDataDataList.size()) <= _plan->arraySize()' failed: List 151 too big, max 150 plan "
         "'ZelTestMaterial'"},
        {"bytes", [&] { return new InstanceDataCollection(plan, bytes.constData(), quint64(bytes.size())); },
         "Assertion '(numBytes / _plan->totalDataSize()) <= _plan->arraySize()' failed: List is too big for plan "
         "'ZelTestMaterial'"},
        {"count", [&] { return new InstanceDataCollection(plan, quint64(151)); },
         "Assertion 'numItems <= _plan->arraySize()' failed: List is too big for plan 'ZelTestMaterial'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageCapture log;
        std::unique_ptr<InstanceDataCollection> collection(c.make());
        ASSERT_EQ(log.lines(QtCriticalMsg).size(), 1) << log.dump().toStdString();
        // Only the end is compared, since the text before it is not part of what is tested.
        EXPECT_TRUE(log.lines(QtCriticalMsg)[0].endsWith(QString::fromLatin1(c.message))) << log.dump().toStdString();
        // The limit is reported but not enforced: the collection keeps all 151 records and does
        // not cut them to 150.
        EXPECT_EQ(collection->size(), 151);
    }
}

TEST_F(InstanceDataCollectionGL, BadInputGivesADefinedResult)
{
    // An unknown plan: no records, nothing to bind; record access does nothing.
    {
        MessageCapture log;
        InstanceDataCollection collection(QStringLiteral("ZelTestNoSuchPlan"), QList<InstanceData>());
        EXPECT_EQ(collection.size(), 0);
        const float value = 1.0f;
        collection.set(0, QStringLiteral("Kd"), &value, sizeof value);
        // A marker value: get() must leave the output untouched when there is no record to read.
        float back = 5.0f;
        collection.get(0, QStringLiteral("Kd"), &back);
        EXPECT_EQ(back, 5.0f);
        EXPECT_FALSE(collection.bind(nullptr, nullptr));
        EXPECT_TRUE(collection.unbind(nullptr, nullptr));
    }
    // Record indices and byte counts that would reach outside are refused.
    InstanceDataCollection collection(materialPlan(), quint64(2));
    const float big[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    MessageCapture log;
    // Valid indices are 0 and 1, so 2 and -1 are refused. The third call has a valid index but
    // passes 32 bytes for a member of 12. Each refusal logs one critical message.
    collection.set(2, QStringLiteral("Kd"), big, 12);
    collection.set(-1, QStringLiteral("Kd"), big, 12);
    collection.set(1, QStringLiteral("Kd"), big, sizeof big);
    EXPECT_EQ(log.lines(QtCriticalMsg).size(), 3) << log.dump().toStdString();
    float back[4] = {};
    collection.get(1, QStringLiteral("Kd"), back);
    // The oversized write is dropped whole and not cut to fit: otherwise the first float would be
    // 1.
    EXPECT_EQ(back[0], 0.0f);
    // An empty collection binds without drawing anything from it.
    InstanceDataCollection empty(materialPlan(), quint64(0));
    EXPECT_EQ(empty.size(), 0);
    // The result of this bind is left open; what counts is that it can be called and that the
    // unbind succeeds.
    empty.bind(nullptr, nullptr);
    EXPECT_TRUE(empty.unbind(nullptr, nullptr));
}
