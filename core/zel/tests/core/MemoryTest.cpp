/*
 * Checks two byte sources, one over a heap array and one over a mapped file, against a single
 * table of ranges, so both have to follow the same bounds rule. A range is requested with get(),
 * compared with the known content and handed back with release(). The last test covers the lookup
 * of the executable and resource paths, which is process-wide state.
 */
#include "core/EnginePaths.h"
#include "core/MemoryMappedFile.h"
#include "core/RawMemory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

using namespace Oberline::Zel;

namespace {

// Byte i holds the value i, so a byte read back tells which offset was served.
uchar *tenBytes()
{
    uchar *data = new uchar[10];
    for (int i = 0; i < 10; ++i)
        data[i] = uchar(i);
    return data;
}

struct Range
{
    quint64 offset;
    quint64 length;
    bool served;
};

// All cases assume a size of 10. A range is served when its offset is below 10 and its length fits
// in what remains: 9+1 fits, 9+2 does not, and offset 10 is refused even for length 0. With offset
// 1 and the largest length the sum wraps to 0, so a plain check of offset + length against the
// size would let it through.
const Range kRanges[] = {
    {0, 10, true},
    {9, 1, true},
    {5, 0, true},
    {0, 0, true},
    {9, 2, false},
    {10, 0, false},
    {11, 0, false},
    {1, std::numeric_limits<quint64>::max(), false}, // offset + length wraps around
    {std::numeric_limits<quint64>::max(), 1, false},
};

} // namespace

TEST(ZelRawMemory, Bounds)
{
    uchar *data = tenBytes();
    RawMemory memory(data, 10);
    EXPECT_EQ(memory.size(), 10u);
    for (const Range &r : kRanges) {
        uchar *p = memory.get(r.offset, r.length);
        if (r.served) {
            EXPECT_EQ(p, data + r.offset) << r.offset << "," << r.length;
        } else {
            EXPECT_EQ(p, nullptr) << r.offset << "," << r.length;
        }
        // Refused ranges reach this call too, so release() has to accept null.
        memory.release(p);
    }
    EXPECT_EQ(*memory.get(9, 1), 9);
}

TEST(ZelMemoryMappedFile, MapsRequestedRanges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("bytes.bin");
    {
        // The inner scope closes the file, which flushes the bytes to disk before they are mapped.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes;
        for (int i = 0; i < 10; ++i)
            bytes.append(char('a' + i));
        f.write(bytes);
    }
    MemoryMappedFile file(path);
    ASSERT_EQ(file.size(), 10u);
    for (const Range &r : kRanges) {
        uchar *p = file.get(r.offset, r.length);
        if (!r.served) {
            EXPECT_EQ(p, nullptr) << r.offset << "," << r.length;
        } else if (r.length > 0) {
            ASSERT_NE(p, nullptr) << r.offset << "," << r.length;
            EXPECT_EQ(p[0], uchar('a' + r.offset));
        }
        file.release(p);
    }
    // Two mappings at once, each released on its own.
    uchar *first = file.get(0, 4);
    uchar *last = file.get(6, 4);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(first), 4), "abcd");
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(last), 4), "ghij");
    file.release(first);
    file.release(last);
}

TEST(ZelMemoryMappedFile, MissingFileIsEmpty)
{
    QTemporaryDir dir;
    MemoryMappedFile file(dir.filePath("absent.bin"));
    EXPECT_EQ(file.size(), 0u);
    // Offset 0 is not below a size of 0, so even an empty range is refused.
    EXPECT_EQ(file.get(0, 0), nullptr);
    EXPECT_EQ(file.get(0, 1), nullptr);
}

TEST(ZelEnginePaths, ExecutableAndResources)
{
    const QString exe = executablePath();
    ASSERT_FALSE(exe.isEmpty());
    EXPECT_TRUE(QFileInfo(exe).isAbsolute());
    // Ties the test to a binary of this name; renaming the test target means changing this line.
    EXPECT_EQ(QFileInfo(exe).fileName(), "ZelCoreTest");
    EXPECT_EQ(executablePath(), exe);

    const QString defaultResources = QFileInfo(exe).absoluteDir().canonicalPath() + "/Resources";
    EXPECT_EQ(resourcesPath(), defaultResources);

    QTemporaryDir dir;
    setResourcesPath(dir.path());
    EXPECT_EQ(resourcesPath(), dir.path());
    // A default-constructed QString brings the default path back, so later tests do not inherit
    // the temporary directory.
    setResourcesPath(QString());
    EXPECT_EQ(resourcesPath(), defaultResources);
}
