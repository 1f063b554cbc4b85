/*
 * Parses a minidump held in memory, checking header and stream directory once in the constructor.
 * The query methods then find a stream by its type number and read fields at the fixed offsets of
 * the minidump format. A scalar read outside the buffer gives zero and a missing stream gives zero
 * or an empty result, so queries also return something on a damaged dump. The valid flag tells
 * whether the header and directory were sound.
 */
#include "MinidumpReader.h"

#include <cstring>

namespace CrashReporterTest {

MinidumpReader::MinidumpReader(const QByteArray &bytes)
    : m_bytes(bytes)
{
    // The constant is "MDMP" read as a little-endian number; the header takes 32 bytes.
    if (!inside(0, 32) || read<uint32_t>(0) != 0x504d444d)
        return;
    m_version = read<uint32_t>(4);
    const uint32_t count = read<uint32_t>(8);
    const uint32_t directory = read<uint32_t>(12);
    // Widened to 64 bits before multiplying, so a huge count cannot wrap round and pass the check.
    if (!inside(directory, uint64_t(count) * 12))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        // A directory entry has 12 bytes: type, size and offset. Entry 2 therefore starts 24 bytes
        // into the directory.
        const Entry entry{read<uint32_t>(directory + 12 * i), read<uint32_t>(directory + 12 * i + 4),
                          read<uint32_t>(directory + 12 * i + 8)};
        // One stream reaching past the end leaves the whole dump marked invalid, though entries
        // accepted before it stay listed.
        if (!inside(entry.rva, entry.size))
            return;
        m_streams.push_back(entry);
    }
    m_valid = true;
}

template <class T>
T MinidumpReader::read(uint32_t at) const
{
    // Starts at zero, which is the result when the range check fails. Copying with memcpy avoids
    // reading through a misaligned pointer.
    T value{};
    if (inside(at, sizeof value))
        std::memcpy(&value, m_bytes.constData() + at, sizeof value);
    return value;
}

int MinidumpReader::findStream(uint32_t type) const
{
    // The first entry of a type wins if there are several.
    for (size_t i = 0; i < m_streams.size(); ++i) {
        if (m_streams[i].type == type)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<uint32_t> MinidumpReader::streamTypes() const
{
    std::vector<uint32_t> types;
    for (const Entry &entry : m_streams)
        types.push_back(entry.type);
    return types;
}

QByteArray MinidumpReader::stream(uint32_t type) const
{
    const int index = findStream(type);
    if (index < 0)
        return QByteArray();
    return m_bytes.mid(static_cast<int>(m_streams[index].rva), static_cast<int>(m_streams[index].size));
}

QString MinidumpReader::readString(uint32_t at) const
{
    // A minidump string is a byte count followed by UTF-16 text, hence the division by 2 for the
    // number of units.
    const uint32_t bytes = read<uint32_t>(at);
    if (!inside(at + 4, bytes))
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(m_bytes.constData() + at + 4),
                              static_cast<int>(bytes / 2));
}

std::vector<MinidumpReader::Thread> MinidumpReader::threads() const
{
    std::vector<Thread> threads;
    const int index = findStream(3);
    if (index < 0)
        return threads;
    const uint32_t at = m_streams[index].rva;
    const uint32_t count = read<uint32_t>(at);
    // A thread record has 48 bytes. The loop ends at the first record that does not fit
    // completely, whatever count the stream claims.
    for (uint32_t i = 0; i < count && inside(at + 4 + 48 * (i + 1), 0); ++i) {
        const uint32_t entry = at + 4 + 48 * i;
        Thread thread{};
        thread.id = read<uint32_t>(entry);
        thread.stackStart = read<uint64_t>(entry + 24);
        thread.stackSize = read<uint32_t>(entry + 32);
        const uint32_t context = read<uint32_t>(entry + 44);
        // 1232 bytes is the size of the x86-64 register context. With any other size both
        // registers stay zero.
        if (read<uint32_t>(entry + 40) == 1232 && inside(context, 1232)) {
            // The integer registers start at 120 with rax, rcx, rdx and rbx, so rsp comes fifth,
            // at 152; rip is at 248.
            thread.stackPointer = read<uint64_t>(context + 120 + 8 * 4);
            thread.instructionPointer = read<uint64_t>(context + 248);
        }
        threads.push_back(thread);
    }
    return threads;
}

std::vector<QString> MinidumpReader::moduleNames() const
{
    std::vector<QString> names;
    const int index = findStream(4);
    if (index < 0)
        return names;
    const uint32_t at = m_streams[index].rva;
    const uint32_t count = read<uint32_t>(at);
    // Module records have 108 bytes; the field at 20 is the file offset of the name, not the name
    // itself.
    for (uint32_t i = 0; i < count && inside(at + 4 + 108 * (i + 1), 0); ++i)
        names.push_back(readString(read<uint32_t>(at + 4 + 108 * i + 20)));
    return names;
}

uint32_t MinidumpReader::exceptionThread() const
{
    const int index = findStream(6);
    return index < 0 ? 0 : read<uint32_t>(m_streams[index].rva);
}

uint32_t MinidumpReader::exceptionCode() const
{
    const int index = findStream(6);
    // The exception record begins 8 bytes into the stream, after the thread id and padding.
    return index < 0 ? 0 : read<uint32_t>(m_streams[index].rva + 8);
}

uint64_t MinidumpReader::exceptionAddress() const
{
    const int index = findStream(6);
    // Code, flags and a 64-bit record pointer fill 16 bytes of the exception record, which puts
    // the address at 8 + 16 = 24.
    return index < 0 ? 0 : read<uint64_t>(m_streams[index].rva + 24);
}

uint32_t MinidumpReader::memoryRangeCount() const
{
    const int index = findStream(5);
    return index < 0 ? 0 : read<uint32_t>(m_streams[index].rva);
}

} // namespace CrashReporterTest
