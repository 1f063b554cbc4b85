#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

#include <QString>
#include <QStringList>

namespace Hueloom {
namespace Solum {

// ":/Shaders/" followed by each name.
QStringList shaderPaths(const QStringList &names);

// Adds the vertex stage (the layer's built-in one for an empty name) and the
// fragment files, joined in order into one shader.
void addProgramSources(OpenGL::ShaderProgram &program, const QString &vertexFile, const QStringList &fragmentFiles);

// A quad over the texture's data window inside a viewport of its full frame;
// nothing for an empty window. Answers whether it drew.
bool drawDataWindowQuad(OpenGL::ShaderProgram &program, const OpenGL::Texture &texture);

// The mask's data window, or the source's when the mask's is empty, inside a
// viewport of the mask's full frame.
void drawMaskWindowQuad(OpenGL::ShaderProgram &program, const OpenGL::Texture &mask, const OpenGL::Texture &source);

// The data-window matrix, identity for a texture without data.
QMatrix4x4 windowMatrix(const OpenGL::Texture &texture);

// The texture itself, or the transparent texture for one without data, so
// a missing pass binds as nothing.
OpenGL::Texture usable(const OpenGL::Texture &texture);

// The rectangle of stored pixels, empty for a texture without data.
QRect windowOf(const OpenGL::Texture &texture);

} // namespace Solum
} // namespace Hueloom
