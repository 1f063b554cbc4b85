#pragma once

// The 36 corners of a unit cube around the origin, two triangles a face,
// with face normals and one texture coordinate for all: for the model
// passes' tests and the frame benchmark alike.

#include <QVector3D>
#include <QVector>

struct CubeVertices
{
    QVector<float> positions, coords, normals;
};

inline CubeVertices cubeVertices()
{
    CubeVertices cube;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            QVector3D n, u, v;
            n[axis] = sign;
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            const QVector3D corners[4]
                = {0.5f * (n - u - v), 0.5f * (n + u - v), 0.5f * (n + u + v), 0.5f * (n - u + v)};
            for (int c : {0, 1, 2, 0, 2, 3}) {
                cube.positions << corners[c].x() << corners[c].y() << corners[c].z();
                cube.normals << n.x() << n.y() << n.z();
                cube.coords << 0.5f << 0.5f;
            }
        }
    return cube;
}
