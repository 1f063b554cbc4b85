#pragma once

#include <QVector3D>
#include <QVector>

namespace Oberline {
namespace Zel {

// Appends the triangles of one polygon to out, three values of indices per
// triangle, counter-clockwise around the normal. Positions hold x, y, z per
// index value. The 16-bit overloads keep the low 16 bits of each value.
void Triangulate3D(const QVector3D &normal, int count, const int *indices, const float *positions,
                   QVector<unsigned int> &out);
void Triangulate3D(int count, const int *indices, const float *positions, QVector<unsigned int> &out);
void Triangulate3D(const QVector3D &normal, int count, const int *indices, const float *positions,
                   QVector<unsigned short> &out);
void Triangulate3D(int count, const int *indices, const float *positions, QVector<unsigned short> &out);

// The start of the first needle-shaped triangle of a 2D triangle list (two
// floats per point), or -1.
int FindDegenerateTriangle(int count, const unsigned int *indices, const float *points, int start);

} // namespace Zel
} // namespace Oberline
