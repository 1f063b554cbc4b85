#pragma once

#include <QString>

namespace Oberline {
namespace Zel {

class GPUModel;
class Texture;

// Reads a Wavefront OBJ file with the MTL libraries it names into a new GPU
// model the caller owns; null with a message in error otherwise. Needs the
// current GL context the model will be drawn with.
GPUModel *loadModelFromOBJFile(const QString &path, QString &error);

// A 2D texture made once per path string and kept for the whole process;
// null when the file is missing or no readable image.
Texture *LoadTexture(const QString &path);

} // namespace Zel
} // namespace Oberline
