// The first byte picks the parser; the rest is its text.
#include "shapes/PathShape.h"
#include "svg/SVGReader.h"

#include <QGuiApplication>
#include <QString>
#include <QXmlStreamAttributes>

#include <cstdlib>

#include <cstddef>
#include <cstdint>

namespace {

using namespace Oberline::Linewright;

// Deriving from SVGReader lets run() call its parsing steps directly, with no document around
// them.
class Reader : public SVGReader
{
public:
    void run(int mode, const QString &text)
    {
        // The mode is one input byte, 0 to 255, so the remainder stays in 0 to 3: byte 6 gives 6 %
        // 4 = 2, the value parsers.
        switch (mode % 4) {
        case 0: {
            QXmlStreamAttributes a;
            a.append(QStringLiteral("d"), text);
            readPath(a);
            break;
        }
        case 1: {
            QXmlStreamAttributes a;
            // The same text goes in as the style attribute and as each attribute below, so one
            // input is tried as the value of every listed property.
            a.append(QStringLiteral("style"), text);
            for (const char *name : {"opacity",
                                     "fill",
                                     "fill-opacity",
                                     "fill-rule",
                                     "stroke",
                                     "stroke-width",
                                     "stroke-opacity",
                                     "stroke-linecap",
                                     "stroke-linejoin",
                                     "stroke-miterlimit",
                                     "stroke-dasharray",
                                     "stroke-dashoffset",
                                     "font",
                                     "font-family",
                                     "font-size",
                                     "font-weight",
                                     "font-style",
                                     "font-variant",
                                     "text-anchor",
                                     "vector-effect"})
                a.append(QString::fromLatin1(name), text);
            readStyle(a);
            break;
        }
        case 2:
            parseColor(text);
            parseTransform(text);
            parseFont(text, QFont());
            readMeasurementAsPixels(text, Other);
            break;
        default:
            // The text was already decoded from UTF-8, with replacement characters for malformed
            // bytes, so the reader receives well-formed UTF-8 here.
            addData(text.toUtf8());
            readScene(false);
            break;
        }
    }
};

} // namespace

// Text shapes measure themselves with fonts, which need the application object.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The zero keeps a platform already set in the environment. This has to run before the
    // application object below, which picks its platform plugin when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Kept for the life of the process (never torn down under the leak checker).
    static QGuiApplication *app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An empty input has no mode byte, and size - 1 would wrap round.
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), int(size - 1));
    // A new reader for each input keeps one input's state out of the next.
    Reader reader;
    reader.run(data[0], text);
    return 0;
}
