/*
 * Gives tests a read-only view of a minidump's streams, threads, modules and exception. The
 * constructor keeps the bytes and fills the stream list; the queries search that list on each call
 * and hold no further state.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace CrashReporterTest {

// Reads back the parts of a minidump that the tests look at; every offset is
// checked against the file's size.
class MinidumpReader
{
public:
    explicit MinidumpReader(const QByteArray &bytes);

    // True only when the signature matched and the directory and each listed stream fit into the
    // bytes.
    bool valid() const { return m_valid; }
    uint32_t version() const { return m_version; }
    std::vector<uint32_t> streamTypes() const;
    QByteArray stream(uint32_t type) const;

    struct Thread
    {
        uint32_t id;
        uint64_t stackStart;
        uint32_t stackSize;
        // Both registers are zero when the thread's context is not of the expected size or lies
        // outside the dump.
        uint64_t instructionPointer;
        uint64_t stackPointer;
    };
    std::vector<Thread> threads() const;
    std::vector<QString> moduleNames() const;
    uint32_t exceptionThread() const;
    uint32_t exceptionCode() const;
    uint64_t exceptionAddress() const;
    uint32_t memoryRangeCount() const;

private:
    // Defined in the source file, so it can only be used there.
    template <class T>
    T read(uint32_t at) const;
    // Takes 64-bit arguments so that adding two 32-bit values from the dump cannot wrap.
    bool inside(uint64_t at, uint64_t size) const { return at + size <= static_cast<uint64_t>(m_bytes.size()); }
    QString readString(uint32_t at) const;
    int findStream(uint32_t type) const;

    QByteArray m_bytes;
    bool m_valid = false;
    uint32_t m_version = 0;
    struct Entry
    {
        // Same order as in the dump's directory; the constructor fills the fields by position.
        uint32_t type, size, rva;
    };
    std::vector<Entry> m_streams;
};

} // namespace CrashReporterTest
