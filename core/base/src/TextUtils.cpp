/*
 * Formats, splits, trims, copies and compares byte strings without keeping state between calls.
 * The std::string functions return new strings, while FormatText, CopyText and AppendText write
 * into a caller's buffer and report through their return value whether the text fitted. Characters
 * go through the C library one byte at a time, so case and space tests follow the current C locale
 * and do not understand multi-byte characters. NaturalCompare is the one with real logic: it walks
 * both strings together and treats digit runs as units.
 */
#include "TextUtils.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace Oberline {
namespace Base {

namespace {
const char kTrimmed[] = " \t\f\v\n\r";

// The cast matters in these helpers: a negative char passed straight to the <cctype> functions is
// undefined behaviour.
bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

int lower(char c)
{
    return std::tolower(static_cast<unsigned char>(c));
}
} // namespace

int FormatText(char *buffer, size_t size, const char *format, ...)
{
    if (!buffer || !format)
        return -1;
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text needs, without the zero byte. "abcd" into 4
    // bytes returns 4, leaves "abc" in the buffer and so gives -1.
    if (written < 0 || static_cast<size_t>(written) >= size)
        return -1;
    return written;
}

std::string ToLower(const std::string &text)
{
    std::string result = text;
    for (char &c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string ToUpper(const std::string &text)
{
    std::string result = text;
    for (char &c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Jumps from the start of one run to the start of the next, so repeated, leading and trailing
// delimiters yield no empty parts: ",a,,b" split at "," gives "a" and "b". Empty or all-delimiter
// text gives an empty vector.
std::vector<std::string> SplitAny(const std::string &text, const std::string &delimiters)
{
    std::vector<std::string> parts;
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const size_t end = text.find_first_of(delimiters, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
    }
    return parts;
}

std::string RemoveWhitespace(const std::string &text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (!isSpace(c))
            result += c;
    }
    return result;
}

std::string TrimLeft(const std::string &text)
{
    const size_t start = text.find_first_not_of(kTrimmed);
    // Text of spaces alone finds no start, and substr(npos) would throw.
    return start == std::string::npos ? std::string() : text.substr(start);
}

std::string TrimRight(const std::string &text)
{
    const size_t end = text.find_last_not_of(kTrimmed);
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string Trim(const std::string &text)
{
    return TrimRight(TrimLeft(text));
}

std::string FirstNonSpace(const std::string &text)
{
    for (char c : text) {
        if (!isSpace(c))
            return std::string(1, c);
    }
    return std::string();
}

std::string LastNonSpace(const std::string &text)
{
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        if (!isSpace(*it))
            return std::string(1, *it);
    }
    return std::string();
}

bool EndsWith(const std::string &text, const std::string &suffix)
{
    // The size test must come first: otherwise the subtraction would wrap around for a longer
    // suffix.
    return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool EndsWith(const char *text, const char *suffix)
{
    if (!text || !suffix)
        return false;
    const size_t textLength = std::strlen(text);
    const size_t suffixLength = std::strlen(suffix);
    return suffixLength <= textLength && std::memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

size_t CopyText(char *destination, const char *source, size_t size)
{
    const size_t length = source ? std::strlen(source) : 0;
    if (destination && size > 0) {
        // One byte is kept for the terminator. "hello" with size 4 stores "hel" and returns 5; a
        // result of at least `size` tells the caller that text was cut.
        const size_t copied = length < size ? length : size - 1;
        // memmove allows the two ranges to overlap, and the test keeps a null source away from it.
        if (copied)
            std::memmove(destination, source, copied);
        destination[copied] = '\0';
    }
    return length;
}

size_t AppendText(char *destination, const char *source, size_t size)
{
    const size_t sourceLength = source ? std::strlen(source) : 0;
    if (!destination)
        return sourceLength;
    // Like strlcat: an unterminated destination counts as full.
    const size_t used = strnlen(destination, size);
    // Also catches size 0, for which the subtraction below would wrap around.
    if (used == size)
        return size + sourceLength;
    // With "ab" in a buffer of 5, appending "xyz" leaves room for 2: the result is "abxy" and the
    // return value 5.
    const size_t room = size - used - 1;
    const size_t copied = sourceLength < room ? sourceLength : room;
    if (copied)
        std::memmove(destination + used, source, copied);
    destination[used + copied] = '\0';
    return used + sourceLength;
}

std::string FormatFloat(float value, int digits)
{
    std::ostringstream out;
    // Without std::fixed the precision counts significant digits: at 3 digits, 3.14159 gives
    // "3.14" and 1234567 gives "1.23e+06".
    out << std::setfill('0') << std::setprecision(digits) << value;
    return out.str();
}

int NaturalCompare(const char *a, const char *b, bool flag)
{
    if (!a)
        a = "";
    if (!b)
        b = "";
    // The first difference between numbers. With `flag` true it waits here until the rest of the
    // text has proved equal.
    int kept = 0;
    for (;;) {
        if (isDigit(*a) && isDigit(*b)) {
            // Skip the digits both runs share, then the longer remainder is
            // the larger number, else the first differing digit decides.
            while (isDigit(*a) && *a == *b) {
                ++a;
                ++b;
            }
            const char *endA = a;
            const char *endB = b;
            while (isDigit(*endA))
                ++endA;
            while (isDigit(*endB))
                ++endB;
            const ptrdiff_t lengthA = endA - a;
            const ptrdiff_t lengthB = endB - b;
            int difference = 0;
            // "file12" and "file9" share no digit, so the run lengths 2 and 1 decide and "file12"
            // sorts after. For "19" and "12" the shared 1 is skipped and 9 against 2 decides.
            // Equal runs leave both lengths 0 and no difference.
            if (lengthA != lengthB)
                difference = lengthA > lengthB ? 1 : -1;
            else if (lengthA > 0)
                difference = static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
            if (kept == 0)
                kept = difference;
            // "a1c" against "a2b" returns here with -1 when `flag` is false; when it is true the
            // later c against b decides, giving 1.
            if (!flag && kept != 0)
                return kept;
            // Both pointers move past their whole runs, so what follows the numbers is compared in
            // step even when the runs differ in length.
            a = endA;
            b = endB;
            continue;
        }
        if (*a != *b) {
            // Letters differing only in case decide at once, with the operands swapped so that
            // lower case sorts first: 'a' against 'A' gives 65 - 97 = -32.
            if (lower(*a) == lower(*b))
                return static_cast<unsigned char>(*b) - static_cast<unsigned char>(*a);
            // The closing zero byte is smaller than any other character, so a string sorts before
            // its own extensions.
            return lower(*a) - lower(*b);
        }
        // Both strings end here, so only a number difference kept earlier can still separate them.
        if (*a == '\0')
            return kept;
        ++a;
        ++b;
    }
}

} // namespace Base
} // namespace Oberline
