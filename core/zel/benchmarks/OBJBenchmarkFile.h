#pragma once

// The generated OBJ file both readers read: a 500 x 1000 grid of quads with
// slightly jittered heights (fixed seed), written as 1,000,000 triangles with
// position, texture-coordinate and normal indices per corner.
#include <QDir>
#include <QFile>
#include <QString>

#include <random>

namespace ModelBenchmark {

constexpr int kColumns = 500;
constexpr int kRows = 1000;
constexpr int kTriangles = kColumns * kRows * 2;
constexpr int kVertices = (kColumns + 1) * (kRows + 1);

inline const QString &objFile()
{
    static const QString path = [] {
        const QString file = QDir::tempPath() + QStringLiteral("/zel-model-benchmark-1m.obj");
        if (QFile::exists(file))
            QFile::remove(file);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
        QByteArray text;
        text.reserve(64 << 20);
        char line[128];
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kColumns; ++c)
                text += QByteArray(line, std::snprintf(line, sizeof(line), "v %.6f %.6f %.6f\n", c * 0.01, r * 0.01,
                                                       double(jitter(random))));
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kColumns; ++c)
                text += QByteArray(
                    line, std::snprintf(line, sizeof(line), "vt %.6f %.6f\n", double(c) / kColumns, double(r) / kRows));
        text += "vn 0 0 1\n";
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const int a = r * (kColumns + 1) + c + 1;
                const int b = a + 1;
                const int d = a + kColumns + 1;
                const int e = d + 1;
                text += QByteArray(line,
                                   std::snprintf(line, sizeof(line), "f %d/%d/1 %d/%d/1 %d/%d/1\n", a, a, b, b, e, e));
                text += QByteArray(line,
                                   std::snprintf(line, sizeof(line), "f %d/%d/1 %d/%d/1 %d/%d/1\n", a, a, e, e, d, d));
            }
        }
        out.write(text);
        return file;
    }();
    return path;
}

} // namespace ModelBenchmark
