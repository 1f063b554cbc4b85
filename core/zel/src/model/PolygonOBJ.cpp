/*
 * Writes 2D polygon data to disk as OBJ text: a v line per point, then either one face over all
 * the points or one face per triangle. Both writers return without output if the file can't be
 * opened.
 */
#include "model/PolygonOBJ.h"

#include <QFile>
#include <QTextStream>

namespace Oberline {
namespace Zel {

namespace {

bool openForDump(QFile &file, const QString &path)
{
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    qWarning("Couldn't write obj file %s", path.toLocal8Bit().constData());
    return false;
}

void writePoints(QTextStream &out, int count, const float *points)
{
    for (int i = 0; i < count; ++i)
        out << "v " << points[2 * i] << " " << points[2 * i + 1] << "\n" << Qt::flush;
}

} // namespace

void WritePolygonOBJ(const QString &path, int count, const float *points)
{
    QFile file(path);
    if (!openForDump(file, path))
        return;
    QTextStream out(&file);
    writePoints(out, count, points);
    out << "f ";
    // OBJ counts vertices from 1, so four points give the face 1 2 3 4.
    for (int i = 1; i <= count; ++i)
        out << " " << i;
    out << "\n" << Qt::flush;
}

void WriteTrianglesOBJ(const QString &path, int count, const float *points, const QVector<int> &triangles)
{
    QFile file(path);
    if (!openForDump(file, path))
        return;
    QTextStream out(&file);
    writePoints(out, count, points);
    // The list holds 0-based positions, so 0 1 2 is written as 1 2 3; one or two leftover values
    // at the end are ignored.
    for (int t = 0; t + 2 < triangles.size(); t += 3)
        out << "f " << triangles[t] + 1 << " " << triangles[t + 1] + 1 << " " << triangles[t + 2] + 1 << "\n"
            << Qt::flush;
}

} // namespace Zel
} // namespace Oberline
