/*
 * Checks that 512 test colours survive being stored in a project and exported as images. A script
 * runs twice in processes of its own, first to build the project and then to read it and export,
 * so nothing can carry over in memory. The second run's printed lines give the stored linear
 * colours and its PNG files give the exported ones. Both are compared, route by route, with
 * colours computed here, which must follow the same formula and grid as the script.
 */
#include "base/Colors.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

const char kScript[] = HUELOOM_SOURCE_DIR "/apps/solum/tests/mainjob/data/colour_round_trip.py";
// Each name is used twice: as the first word after "colour" in the script's lines and as the base
// name of a PNG file.
const QStringList kRoutes
    = {QStringLiteral("PaletteSwatch"), QStringLiteral("SwatchReference"), QStringLiteral("ScriptSwatch"),
       QStringLiteral("ColourBar"), QStringLiteral("MasterPalette")};
// With 512 colours this makes 16 rows, so each image is 512 by 256 pixels.
const int kColumns = 32;
const int kCell = 16;

// The script's range: the greys, then colours whose channels each take every value in another order.
QRgb rangeColour(int index)
{
    // Since 7 is odd, 7 * v + 11 modulo 256 takes each value once. Index 300 gives v = 44 and the
    // colour (44, 63, 211), as 319 wraps to 63.
    const int v = index % 256;
    return index < 256 ? qRgb(v, v, v) : qRgb(v, (7 * v + 11) % 256, 255 - v);
}

// Alpha is left out of the comparison.
int largestChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A stored linear colour as the 8-bit sRGB value it stands for.
QRgb storedAsSRgb(double r, double g, double b)
{
    using namespace Hueloom::Colors;
    const Float::Rgba srgb = Float::linearToSRgb(Float::Rgba{float(r), float(g), float(b), 1.0f});
    // Clamping first keeps the result within 0 to 255; rounding then picks the nearest step, so
    // 0.5 becomes 128.
    const auto channel = [](float x) { return int(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f)); };
    return qRgb(channel(srgb.r), channel(srgb.g), channel(srgb.b));
}

// Runs the script with the arguments and returns its standard output followed by its error output.
// The exit code is -1 if the wait fails and -2 after a crash.
QString run(const QStringList &arguments, const QString &temporary, int &exitCode)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), temporary + QStringLiteral("/cache"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HUELOOM_SCRIPT_RUNNER), QStringList(QString::fromUtf8(kScript)) + arguments);
    exitCode = -1;
    if (!process.waitForFinished(240000)) {
        // The second wait lets the killed process end before its QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        return QStringLiteral("timed out");
    }
    exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    return QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
}

// Every 8-bit sRGB value of each channel, set on a part the ways a user can,
// saved, read by another process and exported, comes back exactly.
TEST(ColourRoundTripTest, EverySRgbValueComesBackExactlyOnEveryRoute)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString folder = temporary.filePath(QStringLiteral("project"));
    const QString output = temporary.filePath(QStringLiteral("export"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(output));
    int code = -1;
    const QString built = run({QStringLiteral("build"), folder}, temporary.path(), code);
    ASSERT_EQ(code, 0) << built.toStdString();
    const QString read = run({QStringLiteral("read"), folder, output}, temporary.path(), code);
    ASSERT_EQ(code, 0) << read.toStdString();

    // Keyed by route, then by index. A repeated index replaces the earlier entry, so a size of 512
    // below means 512 different indices.
    QMap<QString, QMap<int, QRgb>> stored;
    // The multiline option lets ^ and $ match at each line, which picks the colour lines out of
    // any other output.
    const QRegularExpression line(QStringLiteral("^colour (\\w+) p(\\d+) (\\S+) (\\S+) (\\S+)$"),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(read); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        stored[match.captured(1)][match.captured(2).toInt()]
            = storedAsSRgb(match.captured(3).toDouble(), match.captured(4).toDouble(), match.captured(5).toDouble());
    }
    for (const QString &route : kRoutes) {
        SCOPED_TRACE(route.toStdString());
        const QImage image(QDir(output).filePath(route + QStringLiteral(".png")));
        // An image that could not be loaded has size 0 by 0 and stops the test here, before any
        // pixel is read.
        ASSERT_EQ(image.size(), QSize(kColumns * kCell, 512 / kColumns * kCell));
        ASSERT_EQ(stored.value(route).size(), 512) << read.toStdString();
        int storedDifference = 0;
        int exportedDifference = 0;
        QStringList wrong;
        for (int index = 0; index < 512; ++index) {
            const QRgb expected = rangeColour(index);
            const QRgb reopened = stored[route].value(index);
            // Samples the middle of the cell, away from its edges: index 45 is column 13, row 1,
            // so pixel (216, 24).
            const QRgb pixel = image.pixel(index % kColumns * kCell + kCell / 2, index / kColumns * kCell + kCell / 2);
            const int fromFile = largestChannelDifference(reopened, expected);
            const int fromImage = largestChannelDifference(pixel, expected);
            // Only the first eight mismatches are kept for the message; the maxima below still
            // cover every index.
            if ((fromFile || fromImage) && wrong.size() < 8)
                wrong << QStringLiteral("%1 reopened as %2, exported as %3")
                             .arg(QColor(expected).name(), QColor(reopened).name(), QColor(pixel).name());
            storedDifference = std::max(storedDifference, fromFile);
            exportedDifference = std::max(exportedDifference, fromImage);
        }
        EXPECT_EQ(storedDifference, 0) << wrong.join(QStringLiteral("; ")).toStdString();
        EXPECT_EQ(exportedDifference, 0) << wrong.join(QStringLiteral("; ")).toStdString();
        std::cout << "largest difference, " << route.toStdString() << ": reopened " << storedDifference << ", exported "
                  << exportedDifference << std::endl;
    }
}

} // namespace
