/*
 * Pins the hash to fixed values and checks how each input type is turned into bytes. Strings end
 * at the first NUL, integers go in as little-endian bytes, and feeding in pieces equals feeding at
 * once, so a change to any of these rules shows up here.
 */
#include "Hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Oberline::Base::Hash;

TEST(Hash, WorkedValues)
{
    EXPECT_EQ(Hash("abc").value(), 417419622498ull);
    EXPECT_EQ(Hash::foldString("abc", 0), 417419622498ull);
    Hash bytes;
    bytes.appendBytes("abc", -1);
    EXPECT_EQ(bytes.value(), 417419622498ull);

    EXPECT_EQ(Hash(std::int32_t(1)).value(), 282287506116799ull);
    EXPECT_EQ((Hash() << 1.0f).value(), 8396735ull);
}

TEST(Hash, EmptyInputsGiveZero)
{
    const char *null = nullptr;
    EXPECT_EQ(Hash().value(), 0u);
    EXPECT_EQ(Hash(null).value(), 0u);
    EXPECT_EQ(Hash(std::string()).value(), 0u);
    // Four zero bytes leave a zero state at zero, so this hash cannot be told from an empty one.
    EXPECT_EQ(Hash(std::int32_t(0)), Hash());
    EXPECT_EQ(Hash::foldBytes(nullptr, 42, 5), 42u);
}

TEST(Hash, LengthRules)
{
    // Starting from a nonzero state makes an input that was skipped distinguishable from one that
    // was fed.
    const Hash start("xy");
    struct Case
    {
        const char *data;
        int length;
        bool changes;
    } cases[] = {
        {"abc", 0, false}, {"abc", -2, false}, {"\0abc", -1, false}, {"abc", 2, true}, {"abc", -1, true},
    };
    for (const auto &c : cases) {
        Hash h = start;
        h.appendBytes(c.data, c.length);
        EXPECT_EQ(h != start, c.changes) << c.data << " " << c.length;
    }
    // Embedded NUL: the stored length of a std::string is not consulted.
    EXPECT_EQ(Hash(std::string("ab\0cd", 5)), Hash("ab"));
    Hash h;
    h.appendString(std::string("ab\0cd", 5));
    EXPECT_EQ(h, Hash("ab"));
}

TEST(Hash, FeedingIsAssociativeAndOrdered)
{
    Hash split;
    split.appendBytes("ab", 2);
    split.appendBytes("cd", 2);
    EXPECT_EQ(split, Hash("abcd"));

    EXPECT_NE((Hash() << 1 << 2), (Hash() << 2 << 1));

    // The value 1 as four little-endian bytes. Narrower types such as bool are widened to this
    // form, so they hash alike.
    const unsigned char expected[] = {1, 0, 0, 0};
    Hash viaBytes;
    viaBytes.appendBytes(expected, 4);
    EXPECT_EQ(viaBytes, Hash() << true);
    EXPECT_EQ(viaBytes, Hash() << std::uint8_t(1));
    EXPECT_EQ(viaBytes, Hash() << std::uint16_t(1));
    EXPECT_EQ(viaBytes, Hash() << 1u);
}

TEST(Hash, AppendHashFeedsEightLittleEndianBytes)
{
    const Hash other("some state");
    Hash a("seed"), b("seed");
    a.appendHash(other);
    unsigned char bytes[8];
    const std::uint64_t v = other.value();
    // Byte i holds bits 8*i to 8*i+7, which gives the same order on any host.
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    b.appendBytes(bytes, 8);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Hash("seed") << other, b);
}

enum class Mode
{
    A = 0,
    B = 7
};

TEST(Hash, EnumsFeedTheirValue)
{
    EXPECT_EQ(Hash() << Mode::B, Hash() << 7);
}
