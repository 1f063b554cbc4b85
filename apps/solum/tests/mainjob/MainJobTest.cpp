#include "base/Colors.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// The sample's variations and the linear swatch colour of its vector artwork.
struct Swatch
{
    const char *variation;
    double red, green, blue;
};
const Swatch kSwatches[] = {
    {"Coral", 0.9, 0.2, 0.1},
    {"Meadow", 0.1, 0.6, 0.15},
    {"Ocean", 0.05, 0.2, 0.8},
};

struct RunResult
{
    int exitCode = -1;
    QString output;
    QString errors;
};

class MainJobTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(temporary.isValid()); }

    // The runner with the sample script; its temporary folders go below ours.
    RunResult run(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(HUELOOM_SCRIPT_RUNNER),
                      QStringList(QStringLiteral(HUELOOM_SAMPLE_SCRIPT)) + arguments);
        RunResult result;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.output = QString::fromUtf8(process.readAllStandardOutput());
        result.errors = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // The images a run printed, in the order printed.
    static QStringList printedImages(const QString &output)
    {
        QStringList images;
        for (const QString &line : output.split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("    ")) && line.endsWith(QStringLiteral(".png")))
                images << line.trimmed();
        }
        return images;
    }

    // Each variation's image shows the photo unchanged on the left and the
    // artwork in that variation's swatch, as the display shows it, on the right.
    static void expectSwatchColours(const QStringList &images)
    {
        ASSERT_EQ(images.size(), 3);
        QColor photo;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(kSwatches[i].variation);
            EXPECT_EQ(QFileInfo(images.at(i)).fileName(),
                      QStringLiteral("Sample_Card_%1.png").arg(QLatin1String(kSwatches[i].variation)));
            const QImage image(images.at(i));
            ASSERT_EQ(image.size(), QSize(200, 100));
            EXPECT_LT(QFileInfo(images.at(i)).size(), 200 * 100 * 4 / 2) << "PNG files are compressed";
            const QColor expected = Hueloom::Colors::linearColorToSRgb(
                QColor::fromRgbF(kSwatches[i].red, kSwatches[i].green, kSwatches[i].blue));
            for (const QPoint &point : {QPoint(110, 10), QPoint(150, 50), QPoint(190, 90)}) {
                const QColor pixel = image.pixelColor(point);
                EXPECT_NEAR(pixel.red(), expected.red(), 2) << point.x();
                EXPECT_NEAR(pixel.green(), expected.green(), 2) << point.x();
                EXPECT_NEAR(pixel.blue(), expected.blue(), 2) << point.x();
                EXPECT_EQ(pixel.alpha(), 255);
            }
            const QColor left = image.pixelColor(50, 50);
            if (i == 0)
                photo = left;
            EXPECT_EQ(left, photo) << "the photo takes no swatch";
            EXPECT_GT(left.green(), left.blue());
        }
    }

    QTemporaryDir temporary;
};

TEST_F(MainJobTest, SampleIsBuiltSavedReopenedAndEveryVariationExported)
{
    const RunResult sample = run({});
    ASSERT_EQ(sample.exitCode, 0) << sample.output.toStdString() << sample.errors.toStdString();
    const QRegularExpressionMatch saved = QRegularExpression(QStringLiteral("Sample project saved in (.*)\n")).match(sample.output);
    ASSERT_TRUE(saved.hasMatch()) << sample.output.toStdString();
    const QString folder = saved.captured(1);
    EXPECT_TRUE(folder.startsWith(temporary.path()));
    EXPECT_TRUE(sample.output.contains(QStringLiteral("Exported 3 image(s) to %1/Export:").arg(folder)));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Project.hulm")).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Documents/Sample.hdm")).isFile());
    expectSwatchColours(printedImages(sample.output));

    // Given the project file, the same variations come out of what was saved.
    const QString output = temporary.path() + QStringLiteral("/again");
    const RunResult again = run({folder + QStringLiteral("/Project.hulm"), output});
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString() << again.errors.toStdString();
    const QStringList images = printedImages(again.output);
    for (const QString &image : images)
        EXPECT_TRUE(image.startsWith(output + QLatin1Char('/'))) << image.toStdString();
    expectSwatchColours(images);
}

TEST_F(MainJobTest, PathThatHoldsNoProjectFailsWithTheReason)
{
    const RunResult missing = run({temporary.path() + QStringLiteral("/nowhere/Project.hulm")});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.errors.contains(QStringLiteral("Cannot open"))) << missing.errors.toStdString();
    EXPECT_TRUE(printedImages(missing.output).isEmpty());
}

} // namespace
