/*
 * Rearranges the compiler's date and time into one ISO text while compiling, so nothing is
 * computed at run time.
 */
#include "model/base/Version.h"

namespace Hueloom {

namespace {

struct BuildStamp
{
    char text[20];
};

constexpr int monthOf(const char *date)
{
    constexpr const char *names = "JanFebMarAprMayJunJulAugSepOctNovDec";
    for (int m = 0; m < 12; ++m) {
        // Names are three letters each, so "Mar" matches at m = 2, offset 6, and gives 3.
        if (date[0] == names[3 * m] && date[1] == names[3 * m + 1] && date[2] == names[3 * m + 2])
            return m + 1;
    }
    return 0;
}

// From the compiler's "Mmm dd yyyy" and "hh:mm:ss" to the ISO form.
constexpr BuildStamp makeStamp(const char *date, const char *time)
{
    BuildStamp stamp{};
    const int month = monthOf(date);
    stamp.text[0] = date[7];
    stamp.text[1] = date[8];
    stamp.text[2] = date[9];
    stamp.text[3] = date[10];
    stamp.text[4] = '-';
    stamp.text[5] = static_cast<char>('0' + month / 10);
    stamp.text[6] = static_cast<char>('0' + month % 10);
    stamp.text[7] = '-';
    // The compiler pads a one-digit day with a space; it becomes a zero, so 5 reads "05".
    stamp.text[8] = date[4] == ' ' ? '0' : date[4];
    stamp.text[9] = date[5];
    stamp.text[10] = 'T';
    for (int i = 0; i < 8; ++i)
        stamp.text[11 + i] = time[i];
    stamp.text[19] = '\0';
    return stamp;
}

constexpr BuildStamp kBuildStamp = makeStamp(__DATE__, __TIME__);

} // namespace

// The pointer stays valid throughout, because kBuildStamp has static storage.
const char *const kVersionBuildDateTime = kBuildStamp.text;

} // namespace Hueloom
