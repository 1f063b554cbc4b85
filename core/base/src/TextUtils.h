#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Oberline {
namespace Base {

// Byte-string helpers; characters are classified by the C library.

// vsnprintf into the buffer; the count written, or -1 when the text was cut
// (the buffer still ends with a zero byte when size is not 0).
int FormatText(char *buffer, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));

std::string ToLower(const std::string &text);
std::string ToUpper(const std::string &text);
// The non-empty runs between any of the delimiter characters.
std::vector<std::string> SplitAny(const std::string &text, const std::string &delimiters);
std::string RemoveWhitespace(const std::string &text);
// Without leading / trailing / both " \t\f\v\n\r".
std::string TrimLeft(const std::string &text);
std::string TrimRight(const std::string &text);
std::string Trim(const std::string &text);
// The first (last) character that is no space as a one-character string, or empty.
std::string FirstNonSpace(const std::string &text);
std::string LastNonSpace(const std::string &text);
bool EndsWith(const std::string &text, const std::string &suffix);
// False when either pointer is null or the suffix is longer.
bool EndsWith(const char *text, const char *suffix);
// Bounded append and copy (strlcat / strlcpy): the result always ends with a
// zero byte when size is not 0; returns the length the full result would have.
size_t AppendText(char *destination, const char *source, size_t size);
size_t CopyText(char *destination, const char *source, size_t size);
// The value written by a string stream with `digits` significant digits.
std::string FormatFloat(float value, int digits);

// Natural order: digit runs compare as numbers. Negative, zero or positive as
// a sorts before, with or after b. With `flag` false the first differing
// number decides at once; with it true numbers only break a tie at the end.
int NaturalCompare(const char *a, const char *b, bool flag);

} // namespace Base
} // namespace Oberline
