/*
 * Checks ModelDataArray, a typed element buffer behind the ModelDataStream interface, by comparing
 * its type, element count and raw bytes after each operation. Sizes follow from the type code:
 * byteCount is the count times typeSize, and a type of size zero leaves the array empty. The tests
 * also cover copies and the allocator that hands out arrays through the base type.
 */
#include "model/ModelDataArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Oberline::Zel;

TEST(ModelDataArrayTest, TypeSizesFollowTheGLTypes)
{
    // Codes without a supported element size give 0, including 5127 to 5129, which lie between
    // supported ones.
    const struct
    {
        unsigned type;
        quint64 size;
    } cases[] = {{5120, 1}, {5121, 1}, {5122, 2}, {5123, 2}, {5124, 4}, {5125, 4}, {5126, 4},
                 {5127, 0}, {5128, 0}, {5129, 0}, {5130, 8}, {5131, 2}, {0, 0},    {0x8B50, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ModelDataStream::typeSize(c.type), c.size) << "type " << c.type;
}

TEST(ModelDataArrayTest, DefaultIsAnEmptyFloatArray)
{
    ModelDataArray array;
    EXPECT_EQ(array.type(), 5126u);
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.byteCount(), 0u);
    EXPECT_TRUE(array.isEmpty());
}

TEST(ModelDataArrayTest, SetTypeKeepsTheCountAndTheLeadingBytes)
{
    ModelDataArray array(0x1403 /* GL_UNSIGNED_SHORT */, 5);
    EXPECT_EQ(array.byteCount(), 10u);
    EXPECT_EQ(array.size(), 5u);
    const unsigned short values[5] = {1, 2, 3, 4, 5};
    array.setData(0, 5, values);

    array.setType(0x1403);
    EXPECT_EQ(array.byteCount(), 10u);
    EXPECT_EQ(std::memcmp(array.data(0), values, 10), 0);

    // The bytes are carried over, not converted. Five elements grow from 5 * 2 = 10 to 5 * 4 = 20
    // bytes, and just the first 10 are compared.
    array.setType(0x1405 /* GL_UNSIGNED_INT */);
    EXPECT_EQ(array.byteCount(), 20u);
    EXPECT_EQ(array.size(), 5u);
    EXPECT_EQ(std::memcmp(array.data(0), values, 10), 0);
}

TEST(ModelDataArrayTest, AppendPlacesTheElementsBehindTheOldOnes)
{
    ModelDataArray array(0x1406, 2);
    const float more[3] = {1.5f, 2.5f, 3.5f};
    array.append(3, more);
    EXPECT_EQ(array.size(), 5u);
    // Two floats of 4 bytes come first, so the new ones start at byte 8 and fill 3 * 4 = 12 bytes.
    EXPECT_EQ(std::memcmp(static_cast<char *>(array.data(0)) + 8, more, 12), 0);
    EXPECT_EQ(array.data(2), static_cast<char *>(array.data(0)) + 8);

    // The base class's append goes through resize and setData: the same result.
    struct Plain : ModelDataArray
    {
        // The qualified call bypasses virtual dispatch, so the base version runs.
        void append(quint64 count, const void *source) override { ModelDataStream::append(count, source); }
    } plain;
    plain.resize(2);
    plain.append(3, more);
    EXPECT_EQ(plain.size(), 5u);
    EXPECT_EQ(std::memcmp(static_cast<char *>(plain.data(0)) + 8, more, 12), 0);
}

TEST(ModelDataArrayTest, CopiesShareUntilOneWrites)
{
    ModelDataArray original(0x1405, 2);
    const quint32 values[2] = {7, 8};
    original.setData(0, 2, values);
    ModelDataArray copy(original);
    // The copy must detach before data() hands out this pointer, or the 99 would show up in
    // original too.
    static_cast<quint32 *>(copy.data(0))[0] = 99;
    EXPECT_EQ(static_cast<quint32 *>(original.data(0))[0], 7u);
    EXPECT_EQ(static_cast<quint32 *>(copy.data(0))[0], 99u);

    ModelDataArray assigned;
    assigned = original;
    EXPECT_EQ(assigned.type(), 0x1405u);
    EXPECT_EQ(assigned.size(), 2u);
}

TEST(ModelDataArrayTest, UnknownTypesAndOversizedRequestsHoldNothing)
{
    ModelDataArray unknown(5127, 10);
    EXPECT_EQ(unknown.byteCount(), 0u);
    EXPECT_EQ(unknown.size(), 0u);

    ModelDataArray array(0x1406, 4);
    array.resize(quint64(1) << 40);
    EXPECT_EQ(array.size(), 4u) << "a request beyond the byte array's limit leaves the array as it was";
}

TEST(ModelDataArrayTest, AllocatorMakesArraysOfTheGivenTypeAndCount)
{
    ModelDataArrayAllocator allocator;
    // The caller owns the returned stream, hence the unique_ptr.
    std::unique_ptr<ModelDataStream> stream(allocator.alloc(0x1402, 3));
    EXPECT_EQ(stream->type(), 0x1402u);
    EXPECT_EQ(stream->size(), 3u);
    EXPECT_EQ(stream->byteCount(), 6u);
    EXPECT_NE(dynamic_cast<ModelDataArray *>(stream.get()), nullptr);
}
