/*
 * Builds a minidump of another process on x86-64 Linux and writes it to a new file. build() reads
 * the memory map, stops the client's threads, copies registers and stacks, and lets the threads go
 * before it lays out the dump. Everything then goes into one Buffer whose offsets serve as file
 * positions: each part is appended, its position is noted in a Stream entry, and the header and
 * directory reserved at the start are filled last. write() adds a random file name and hands the
 * bytes to writeNewFile().
 */
#include "MinidumpWriter.h"

#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

namespace Oberline {
namespace Breakpad {

namespace {

// Stream types of the format and its Linux extensions.
enum StreamType : uint32_t
{
    ThreadListStream = 3,
    ModuleListStream = 4,
    MemoryListStream = 5,
    ExceptionStream = 6,
    SystemInfoStream = 7,
    LinuxCpuInfoStream = 0x47670003,
    LinuxProcStatusStream = 0x47670004,
    LinuxLsbReleaseStream = 0x47670005,
    LinuxCommandLineStream = 0x47670006,
    LinuxAuxvStream = 0x47670008,
    LinuxMapsStream = 0x47670009
};

constexpr uint32_t kSignature = 0x504d444d; // "MDMP"
constexpr uint32_t kFormatVersion = 0xa793;
constexpr uint32_t kContextAmd64 = 0x00100000;
constexpr uint32_t kContextControl = 1, kContextInteger = 2, kContextSegments = 4, kContextFloatingPoint = 8;
constexpr uint32_t kContextSize = 1232;
constexpr uint16_t kArchitectureAmd64 = 9;
constexpr uint32_t kPlatformLinux = 0x8201;
// The x86-64 System V ABI lets a function use 128 bytes below rsp without moving it, so a stack
// copy starts that much lower.
constexpr size_t kRedZone = 128;

// One thread's registers, filled by readRegisters() and, for the crashed thread, overlaid by
// registersFromSignal(). floatingPoint has meaning only while hasFloatingPoint is true.
struct Registers
{
    uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0, rbp = 0, rsp = 0;
    uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    uint64_t rip = 0, eflags = 0, fsBase = 0;
    uint16_t cs = 0, ds = 0, es = 0, fs = 0, gs = 0, ss = 0;
    bool hasFloatingPoint = false;
    uint8_t floatingPoint[Protocol::kFloatingPointStateSize] = {};
};

// One line of the process's maps file. The range is half open: end is the first address after it.
// path is empty for anonymous memory.
struct Mapping
{
    uint64_t start = 0;
    uint64_t end = 0;
    bool executable = false;
    uint64_t offset = 0;
    std::string path;
};

struct ThreadRecord
{
    pid_t id = 0;
    Registers registers;
    uint64_t stackStart = 0;
    std::string stack;
};

// Little-endian bytes at explicit offsets: the format's records are packed.
class Buffer
{
public:
    uint32_t size() const { return static_cast<uint32_t>(m_bytes.size()); }
    // Starts each block at a multiple of 8 and fills it with zeros, so fields that are never put
    // stay zero. With 13 bytes in the buffer, three zeros are added and 16 is returned. The string
    // can move when it grows, so callers keep offsets, not pointers.
    uint32_t allocate(size_t bytes)
    {
        while (m_bytes.size() % 8)
            m_bytes.push_back('\0');
        const uint32_t at = size();
        m_bytes.append(bytes, '\0');
        return at;
    }
    uint32_t append(const std::string &bytes)
    {
        const uint32_t at = allocate(bytes.size());
        std::memcpy(&m_bytes[at], bytes.data(), bytes.size());
        return at;
    }
    template <class T>
    void put(uint32_t at, T value)
    {
        // Copied with memcpy because fields need not be aligned: the first entry of a thread list
        // begins 4 bytes into its block. The bytes must have been allocated before.
        std::memcpy(&m_bytes[at], &value, sizeof value);
    }
    void putBytes(uint32_t at, const void *data, size_t bytes) { std::memcpy(&m_bytes[at], data, bytes); }
    // A length-prefixed UTF-16 text with a terminating zero unit.
    uint32_t appendString(const std::string &utf8)
    {
        const std::u16string text = QString::fromStdString(utf8).toStdU16String();
        // The prefix counts bytes without the terminator: "ab" stores 4, then two units, then a
        // zero unit, 10 bytes in all.
        const uint32_t bytes = static_cast<uint32_t>(text.size() * 2);
        const uint32_t at = allocate(4 + bytes + 2);
        put<uint32_t>(at, bytes);
        putBytes(at + 4, text.data(), bytes);
        return at;
    }
    std::string &bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// Reads to the end of the stream instead of asking for a size, since files under /proc commonly
// report a size of 0.
bool readTextFile(const std::string &path, std::string &contents)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    contents = out.str();
    return true;
}

std::vector<Mapping> readMappings(pid_t pid, std::string &text)
{
    std::vector<Mapping> mappings;
    if (!readTextFile("/proc/" + std::to_string(pid) + "/maps", text))
        return mappings;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        Mapping mapping;
        char permissions[8] = {};
        unsigned long long start = 0, end = 0, offset = 0;
        int pathAt = 0;
        // %n stores where the path begins and is not counted in the result, so 4 means that range,
        // permissions and offset were read. In "1000-3000 r-xp 00000000 08:01 42 /lib/a.so" the
        // device and inode are skipped and the path is "/lib/a.so".
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %*s %n", &start, &end, permissions, &offset, &pathAt) < 4)
            continue;
        mapping.start = start;
        mapping.end = end;
        mapping.offset = offset;
        mapping.executable = std::strchr(permissions, 'x') != nullptr;
        if (pathAt > 0 && static_cast<size_t>(pathAt) < line.size())
            mapping.path = line.substr(static_cast<size_t>(pathAt));
        mappings.push_back(mapping);
    }
    return mappings;
}

std::vector<pid_t> threadsOf(pid_t pid)
{
    std::vector<pid_t> threads;
    DIR *folder = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    if (!folder)
        return threads;
    while (dirent *entry = readdir(folder)) {
        // atoi() gives 0 for "." and "..", which drops them.
        const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (tid > 0)
            threads.push_back(tid);
    }
    closedir(folder);
    std::sort(threads.begin(), threads.end());
    return threads;
}

// Attaches every thread for the time of the dump and detaches on every path.
class ThreadStopper
{
public:
    ~ThreadStopper()
    {
        for (const pid_t tid : m_attached)
            ptrace(PTRACE_DETACH, tid, nullptr, nullptr);
    }

    // ptrace ties a stopped thread to the thread that attached it, so attaching, reading registers
    // and detaching must happen on one thread. False means the target ended or could not be
    // attached or waited for.
    bool attach(pid_t tid)
    {
        if (ptrace(PTRACE_ATTACH, tid, nullptr, nullptr) != 0)
            return false;
        m_attached.push_back(tid);
        for (;;) {
            int status = 0;
            // PTRACE_ATTACH only requests the stop, by a SIGSTOP; registers can be read once
            // waitpid() reports it. __WALL covers threads made by clone() as well.
            if (waitpid(tid, &status, __WALL) < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (WIFEXITED(status) || WIFSIGNALED(status))
                return false;
            if (WIFSTOPPED(status)) {
                if (WSTOPSIG(status) == SIGSTOP)
                    return true;
                // Another signal arrived first: keep it for later and wait for the stop.
                ptrace(PTRACE_CONT, tid, nullptr, reinterpret_cast<void *>(static_cast<uintptr_t>(WSTOPSIG(status))));
            }
        }
    }

private:
    std::vector<pid_t> m_attached;
};

// Works only on a stopped thread. Missing floating-point state is no failure: the flag stays false
// and writeContext() leaves that part out.
bool readRegisters(pid_t tid, Registers &out)
{
    user_regs_struct regs{};
    if (ptrace(PTRACE_GETREGS, tid, nullptr, &regs) != 0)
        return false;
    out.rax = regs.rax;
    out.rbx = regs.rbx;
    out.rcx = regs.rcx;
    out.rdx = regs.rdx;
    out.rsi = regs.rsi;
    out.rdi = regs.rdi;
    out.rbp = regs.rbp;
    out.rsp = regs.rsp;
    out.r8 = regs.r8;
    out.r9 = regs.r9;
    out.r10 = regs.r10;
    out.r11 = regs.r11;
    out.r12 = regs.r12;
    out.r13 = regs.r13;
    out.r14 = regs.r14;
    out.r15 = regs.r15;
    out.rip = regs.rip;
    out.eflags = regs.eflags;
    out.fsBase = regs.fs_base;
    out.cs = static_cast<uint16_t>(regs.cs);
    out.ds = static_cast<uint16_t>(regs.ds);
    out.es = static_cast<uint16_t>(regs.es);
    out.fs = static_cast<uint16_t>(regs.fs);
    out.gs = static_cast<uint16_t>(regs.gs);
    out.ss = static_cast<uint16_t>(regs.ss);
    user_fpregs_struct fp{};
    // The ptrace structure is copied as a whole, so its size must equal the field's; a mismatch
    // stops the build here.
    static_assert(sizeof fp == Protocol::kFloatingPointStateSize, "FXSAVE layout");
    if (ptrace(PTRACE_GETFPREGS, tid, nullptr, &fp) == 0) {
        out.hasFloatingPoint = true;
        std::memcpy(out.floatingPoint, &fp, sizeof fp);
    }
    return true;
}

// The registers the crash handler saw when the signal arrived.
void registersFromSignal(const Protocol::DumpRequest &request, Registers &out)
{
    // Runs after readRegisters(): ds, es, ss and fsBase are not set here and keep the values
    // ptrace read.
    const uint64_t *g = request.generalRegisters;
    out.r8 = g[REG_R8];
    out.r9 = g[REG_R9];
    out.r10 = g[REG_R10];
    out.r11 = g[REG_R11];
    out.r12 = g[REG_R12];
    out.r13 = g[REG_R13];
    out.r14 = g[REG_R14];
    out.r15 = g[REG_R15];
    out.rdi = g[REG_RDI];
    out.rsi = g[REG_RSI];
    out.rbp = g[REG_RBP];
    out.rbx = g[REG_RBX];
    out.rdx = g[REG_RDX];
    out.rax = g[REG_RAX];
    out.rcx = g[REG_RCX];
    out.rsp = g[REG_RSP];
    out.rip = g[REG_RIP];
    out.eflags = g[REG_EFL];
    // Three 16-bit selectors are taken from one word, cs lowest, then gs, then fs: 0x33 gives cs
    // 0x33 and 0 for the other two.
    const uint64_t segments = g[REG_CSGSFS];
    out.cs = static_cast<uint16_t>(segments);
    out.gs = static_cast<uint16_t>(segments >> 16);
    out.fs = static_cast<uint16_t>(segments >> 32);
    if (request.hasFloatingPointState) {
        out.hasFloatingPoint = true;
        std::memcpy(out.floatingPoint, request.floatingPointState, sizeof out.floatingPoint);
    }
}

// Returns what could be read: if the range breaks off after 4096 of 8192 bytes, out holds 4096
// bytes and the result is true. It is false only when not one byte was read.
bool readMemory(int memory, uint64_t address, size_t bytes, std::string &out)
{
    out.assign(bytes, '\0');
    size_t done = 0;
    while (done < bytes) {
        const ssize_t got = pread(memory, &out[done], bytes - done, static_cast<off_t>(address + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    out.resize(done);
    return done > 0;
}

// Reads at most `budget` bytes and takes them off it.
void readStack(int memory, const std::vector<Mapping> &mappings, ThreadRecord &thread, size_t &budget)
{
    const uint64_t sp = thread.registers.rsp;
    for (const Mapping &mapping : mappings) {
        if (sp < mapping.start || sp >= mapping.end)
            continue;
        // Starts in the red zone but not before the mapping. With a mapping from 0x7000 and sp
        // 0x7040, sp - 128 is 0x6fc0, so the copy starts at 0x7000. The test against kRedZone
        // keeps the unsigned subtraction from wrapping.
        const uint64_t start = std::max(mapping.start, sp > kRedZone ? sp - kRedZone : 0);
        const size_t bytes = std::min(
            budget, static_cast<size_t>(std::min<uint64_t>(mapping.end - start, MinidumpWriter::kStackBytes)));
        // With a used-up budget bytes is 0 and the stack stays empty. Only bytes really read are
        // taken off, so a short read leaves more for the next thread.
        if (bytes > 0 && readMemory(memory, start, bytes, thread.stack)) {
            thread.stackStart = start;
            budget -= thread.stack.size();
        }
        return;
    }
}

// Fills the AMD64 context record at its fixed offsets and returns its position. build() uses the
// crashed thread's position a second time, in the exception stream, instead of writing a copy.
uint32_t writeContext(Buffer &buffer, const Registers &r)
{
    const uint32_t at = buffer.allocate(kContextSize);
    uint32_t flags = kContextAmd64 | kContextControl | kContextInteger | kContextSegments;
    if (r.hasFloatingPoint)
        flags |= kContextFloatingPoint;
    buffer.put<uint32_t>(at + 48, flags);
    if (r.hasFloatingPoint) {
        uint32_t mxcsr = 0;
        std::memcpy(&mxcsr, r.floatingPoint + 24, sizeof mxcsr);
        buffer.put<uint32_t>(at + 52, mxcsr);
        buffer.putBytes(at + 256, r.floatingPoint, sizeof r.floatingPoint);
    }
    const uint16_t segments[] = {r.cs, r.ds, r.es, r.fs, r.gs, r.ss};
    for (int i = 0; i < 6; ++i)
        buffer.put<uint16_t>(at + 56 + 2 * i, segments[i]);
    buffer.put<uint32_t>(at + 68, static_cast<uint32_t>(r.eflags));
    // The order is the record's, not that of Registers: rcx, rdx and rbx follow rax, and rsp and
    // rbp come before rsi. Entry 4, rsp, lands at 120 + 8 * 4 = 152.
    const uint64_t integers[] = {r.rax, r.rcx, r.rdx, r.rbx, r.rsp, r.rbp, r.rsi, r.rdi,
                                 r.r8,  r.r9,  r.r10, r.r11, r.r12, r.r13, r.r14, r.r15};
    for (int i = 0; i < 16; ++i)
        buffer.put<uint64_t>(at + 120 + 8 * i, integers[i]);
    buffer.put<uint64_t>(at + 248, r.rip);
    return at;
}

struct Stream
{
    uint32_t type;
    uint32_t size;
    uint32_t rva;
};

struct Module
{
    std::string path;
    uint64_t base = 0;
    uint64_t end = 0;
};

// Joins the mappings of each file. A file mapped at 0x1000-0x2000 read-only and at 0x2000-0x5000
// executable becomes one module 0x1000-0x5000. index maps a path to its place in modules, which
// keeps the order of first sight.
std::vector<Module> modulesOf(const std::vector<Mapping> &mappings)
{
    std::vector<Module> modules;
    std::map<std::string, size_t> index;
    std::map<std::string, bool> executable;
    for (const Mapping &mapping : mappings) {
        // Leaves out anonymous memory and bracketed names such as [stack].
        if (mapping.path.empty() || mapping.path[0] != '/')
            continue;
        executable[mapping.path] = executable[mapping.path] || mapping.executable;
        const auto found = index.find(mapping.path);
        if (found == index.end()) {
            index[mapping.path] = modules.size();
            modules.push_back({mapping.path, mapping.start, mapping.end});
        } else {
            Module &module = modules[found->second];
            module.base = std::min(module.base, mapping.start);
            module.end = std::max(module.end, mapping.end);
        }
    }
    // Waits until the loop is over, because the executable mapping of a file may come after its
    // first one. The places held in index are no longer valid after this.
    modules.erase(std::remove_if(modules.begin(), modules.end(),
                                 [&executable](const Module &module) { return !executable[module.path]; }),
                  modules.end());
    return modules;
}

// Takes the processor's identity from cpuInfo; with an empty text those fields stay 0 and the
// vendor blank, while the rest comes from sysconf() and uname().
void writeSystemInfo(Buffer &buffer, std::vector<Stream> &streams, const std::string &cpuInfo)
{
    const uint32_t at = buffer.allocate(56);
    buffer.put<uint16_t>(at, kArchitectureAmd64);
    int family = 0, model = 0, stepping = 0;
    std::string vendor;
    std::istringstream lines(cpuInfo);
    std::string line;
    // Ends at the next "processor" line once a vendor is known, so later processors are not read.
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        // Keys are padded with tabs; after trimming, an exact match tells "model" from "model
        // name".
        key.erase(key.find_last_not_of(" \t") + 1);
        const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
        if (key == "vendor_id" && vendor.empty())
            vendor = value;
        else if (key == "cpu family" && !family)
            family = std::atoi(value.c_str());
        else if (key == "model" && !model)
            model = std::atoi(value.c_str());
        else if (key == "stepping" && !stepping)
            stepping = std::atoi(value.c_str());
        else if (key == "processor" && !vendor.empty())
            break;
    }
    buffer.put<uint16_t>(at + 2, static_cast<uint16_t>(family));
    // The stepping takes the low byte and the model the bits above it: model 158 with stepping 10
    // gives 0x9e0a.
    buffer.put<uint16_t>(at + 4, static_cast<uint16_t>((model << 8) | stepping));
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // The field is one byte, so the count is held between 1 and 255; sysconf() may return -1.
    buffer.put<uint8_t>(at + 6, static_cast<uint8_t>(std::min<long>(std::max<long>(processors, 1), 255)));
    utsname names{};
    uname(&names);
    int major = 0, minor = 0, build = 0;
    // A release such as "5.15.0-91-generic" gives 5, 15 and 0; parts that are missing stay 0.
    std::sscanf(names.release, "%d.%d.%d", &major, &minor, &build);
    buffer.put<uint32_t>(at + 8, static_cast<uint32_t>(major));
    buffer.put<uint32_t>(at + 12, static_cast<uint32_t>(minor));
    buffer.put<uint32_t>(at + 16, static_cast<uint32_t>(build));
    buffer.put<uint32_t>(at + 20, kPlatformLinux);
    char vendorBytes[12] = {};
    std::memcpy(vendorBytes, vendor.data(), std::min<size_t>(vendor.size(), sizeof vendorBytes));
    buffer.putBytes(at + 32, vendorBytes, sizeof vendorBytes);
    const uint32_t version = buffer.appendString(std::string(names.sysname) + " " + names.release + " " + names.version
                                                 + " " + names.machine);
    buffer.put<uint32_t>(at + 24, version);
    streams.push_back({SystemInfoStream, 56, at});
}

void addRawStream(Buffer &buffer, std::vector<Stream> &streams, uint32_t type, const std::string &path)
{
    std::string contents;
    // An unreadable or empty file adds no stream, and the dump is still written without it.
    if (!readTextFile(path, contents) || contents.empty())
        return;
    streams.push_back({type, static_cast<uint32_t>(contents.size()), buffer.append(contents)});
}

} // namespace

// dump is changed only on success, by the swap at the end. Failing to stop a thread is fatal for
// the crashed one alone; another thread is just left out.
bool MinidumpWriter::build(const Protocol::DumpRequest &request, std::string &dump, std::string &error)
{
#if !defined(__x86_64__)
    (void)request;
    (void)dump;
    error = "minidumps are written on x86-64 only";
    return false;
#else
    const pid_t pid = request.processId;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::string mapsText;
    const std::vector<Mapping> mappings = readMappings(pid, mapsText);
    if (mappings.empty()) {
        error = "the client's memory map cannot be read";
        return false;
    }

    std::vector<ThreadRecord> threads;
    {
        // Lives in its own block, so that the threads are detached once registers and stacks are
        // copied, before the dump is laid out.
        ThreadStopper stopper;
        for (const pid_t tid : threadsOf(pid)) {
            ThreadRecord thread;
            thread.id = tid;
            if (!stopper.attach(tid) || !readRegisters(tid, thread.registers)) {
                if (tid == request.threadId) {
                    error = "the crashed thread cannot be stopped: " + std::string(std::strerror(errno));
                    return false;
                }
                continue;
            }
            // ptrace shows where this thread is now; the request holds where it was when the
            // signal came.
            if (tid == request.threadId && request.hasRegisters)
                registersFromSignal(request, thread.registers);
            threads.push_back(thread);
        }
        if (std::none_of(threads.begin(), threads.end(),
                         [&request](const ThreadRecord &t) { return t.id == request.threadId; })) {
            error = "the crashed thread is not part of the client";
            return false;
        }
        const int memory = open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
        if (memory < 0) {
            error = "the client's memory cannot be read: " + std::string(std::strerror(errno));
            return false;
        }
        // The size limit holds while the stacks are read, not only at the
        // end: the crashed thread first, then the others while room is left;
        // the rest keep their registers without a stack.
        size_t budget = MinidumpWriter::kStackBudgetBytes;
        for (ThreadRecord &thread : threads) {
            if (thread.id == request.threadId)
                readStack(memory, mappings, thread, budget);
        }
        for (ThreadRecord &thread : threads) {
            if (thread.id != request.threadId)
                readStack(memory, mappings, thread, budget);
        }
        close(memory);
    }

    Buffer buffer;
    constexpr uint32_t kHeaderSize = 32;
    constexpr uint32_t kStreamSlots = 12;
    // The header and the directory are reserved first so that they lie at the start of the file:
    // 32 + 12 * 12 = 176 bytes. At most 11 streams are added below, which fits the 12 slots.
    buffer.allocate(kHeaderSize + kStreamSlots * 12);
    std::vector<Stream> streams;

    // Threads, their stacks and contexts.
    const uint32_t threadList = buffer.allocate(4 + 48 * threads.size());
    buffer.put<uint32_t>(threadList, static_cast<uint32_t>(threads.size()));
    // Start address, then size and position of each stored stack, so the memory list can point at
    // the same bytes as the thread entries.
    std::vector<std::pair<uint64_t, std::pair<uint32_t, uint32_t>>> memoryRanges;
    uint32_t crashedContext = 0;
    for (size_t i = 0; i < threads.size(); ++i) {
        const ThreadRecord &thread = threads[i];
        // Entries of 48 bytes follow a 4-byte count: the second one starts 4 + 48 = 52 bytes into
        // the list.
        const uint32_t entry = threadList + 4 + static_cast<uint32_t>(48 * i);
        buffer.put<uint32_t>(entry, static_cast<uint32_t>(thread.id));
        buffer.put<uint64_t>(entry + 16, thread.registers.fsBase);
        if (!thread.stack.empty()) {
            const uint32_t stack = buffer.append(thread.stack);
            buffer.put<uint64_t>(entry + 24, thread.stackStart);
            buffer.put<uint32_t>(entry + 32, static_cast<uint32_t>(thread.stack.size()));
            buffer.put<uint32_t>(entry + 36, stack);
            memoryRanges.push_back({thread.stackStart, {static_cast<uint32_t>(thread.stack.size()), stack}});
        }
        const uint32_t context = writeContext(buffer, thread.registers);
        buffer.put<uint32_t>(entry + 40, kContextSize);
        buffer.put<uint32_t>(entry + 44, context);
        if (thread.id == request.threadId)
            crashedContext = context;
    }
    streams.push_back({ThreadListStream, 4 + 48 * static_cast<uint32_t>(threads.size()), threadList});

    // Modules: every mapped file with executable code.
    const std::vector<Module> modules = modulesOf(mappings);
    const uint32_t moduleList = buffer.allocate(4 + 108 * modules.size());
    buffer.put<uint32_t>(moduleList, static_cast<uint32_t>(modules.size()));
    for (size_t i = 0; i < modules.size(); ++i) {
        const uint32_t entry = moduleList + 4 + static_cast<uint32_t>(108 * i);
        buffer.put<uint64_t>(entry, modules[i].base);
        buffer.put<uint32_t>(entry + 8, static_cast<uint32_t>(modules[i].end - modules[i].base));
        // The name is appended behind the whole list, and the entry stores only its position.
        const uint32_t name = buffer.appendString(modules[i].path);
        buffer.put<uint32_t>(entry + 20, name);
    }
    streams.push_back({ModuleListStream, 4 + 108 * static_cast<uint32_t>(modules.size()), moduleList});

    const uint32_t memoryList = buffer.allocate(4 + 16 * memoryRanges.size());
    buffer.put<uint32_t>(memoryList, static_cast<uint32_t>(memoryRanges.size()));
    for (size_t i = 0; i < memoryRanges.size(); ++i) {
        const uint32_t entry = memoryList + 4 + static_cast<uint32_t>(16 * i);
        buffer.put<uint64_t>(entry, memoryRanges[i].first);
        buffer.put<uint32_t>(entry + 8, memoryRanges[i].second.first);
        buffer.put<uint32_t>(entry + 12, memoryRanges[i].second.second);
    }
    streams.push_back({MemoryListStream, 4 + 16 * static_cast<uint32_t>(memoryRanges.size()), memoryList});

    // The signal number and code take the places of the exception code and flags, and the context
    // position is the crashed thread's own.
    const uint32_t exception = buffer.allocate(168);
    buffer.put<uint32_t>(exception, static_cast<uint32_t>(request.threadId));
    buffer.put<uint32_t>(exception + 8, static_cast<uint32_t>(request.signalNumber));
    buffer.put<uint32_t>(exception + 12, static_cast<uint32_t>(request.signalCode));
    buffer.put<uint64_t>(exception + 24, request.faultAddress);
    buffer.put<uint32_t>(exception + 160, kContextSize);
    buffer.put<uint32_t>(exception + 164, crashedContext);
    streams.push_back({ExceptionStream, 168, exception});

    std::string cpuInfo;
    readTextFile("/proc/cpuinfo", cpuInfo);
    writeSystemInfo(buffer, streams, cpuInfo);
    if (!cpuInfo.empty())
        streams.push_back({LinuxCpuInfoStream, static_cast<uint32_t>(cpuInfo.size()), buffer.append(cpuInfo)});
    addRawStream(buffer, streams, LinuxProcStatusStream, proc + "/status");
    addRawStream(buffer, streams, LinuxLsbReleaseStream, "/etc/os-release");
    addRawStream(buffer, streams, LinuxCommandLineStream, proc + "/cmdline");
    addRawStream(buffer, streams, LinuxAuxvStream, proc + "/auxv");
    streams.push_back({LinuxMapsStream, static_cast<uint32_t>(mapsText.size()), buffer.append(mapsText)});

    // Covers what the stack budget does not, such as the module list, names and raw texts.
    if (buffer.size() > kMaximumDumpBytes) {
        error = "the dump would be larger than " + std::to_string(kMaximumDumpBytes >> 20) + " MiB";
        return false;
    }
    buffer.put<uint32_t>(0, kSignature);
    buffer.put<uint32_t>(4, kFormatVersion);
    buffer.put<uint32_t>(8, static_cast<uint32_t>(streams.size()));
    buffer.put<uint32_t>(12, kHeaderSize);
    buffer.put<uint32_t>(20, static_cast<uint32_t>(std::time(nullptr)));
    for (size_t i = 0; i < streams.size() && i < kStreamSlots; ++i) {
        const uint32_t entry = kHeaderSize + static_cast<uint32_t>(12 * i);
        buffer.put<uint32_t>(entry, streams[i].type);
        buffer.put<uint32_t>(entry + 4, streams[i].size);
        buffer.put<uint32_t>(entry + 8, streams[i].rva);
    }
    dump.swap(buffer.bytes());
    return true;
#endif
}

bool MinidumpWriter::writeNewFile(const std::string &path, const std::string &bytes, std::string &error)
{
    // O_EXCL makes an existing file an error, so nothing is overwritten, and the unlink() calls
    // below are reached only for a file this call created. Mode 0600 keeps the copied memory to
    // the owner.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create '" + path + "': " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // write() may take only part of the bytes; the loop goes on from done. A result of 0 sets
        // no errno, so it is reported as a full disk.
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = "cannot write '" + path + "': " + std::strerror(written < 0 ? errno : ENOSPC);
            close(fd);
            unlink(path.c_str());
            return false;
        }
        done += static_cast<size_t>(written);
    }
    // close() runs even if fsync() failed, so the descriptor is released; a file that may be
    // incomplete is then removed.
    const bool synced = fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!synced || !closed) {
        error = "cannot finish '" + path + "': " + std::strerror(errno);
        unlink(path.c_str());
        return false;
    }
    return true;
}

// path is set only once the file is complete. "/var/dumps" and "/var/dumps/" lead to the same
// place, and an empty folder to the current directory.
bool MinidumpWriter::write(const Protocol::DumpRequest &request, const std::string &folder, std::string &path,
                           std::string &error)
{
    std::string dump;
    if (!build(request, dump, error))
        return false;
    std::string target = folder;
    if (!target.empty() && target.back() != '/')
        target += '/';
    target += QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + ".dmp";
    if (!writeNewFile(target, dump, error))
        return false;
    path = target;
    return true;
}

} // namespace Breakpad
} // namespace Oberline
