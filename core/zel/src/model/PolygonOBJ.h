#pragma once

// Diagnostic dumps of the triangulator's 2D data as small OBJ files. Internal:
// nothing in the library calls them; they are kept for debugging sessions.
#include <QString>
#include <QVector>

namespace Oberline {
namespace Zel {

// Points hold x, y per point.
void WritePolygonOBJ(const QString &path, int count, const float *points);
void WriteTrianglesOBJ(const QString &path, int count, const float *points, const QVector<int> &triangles);

} // namespace Zel
} // namespace Oberline
