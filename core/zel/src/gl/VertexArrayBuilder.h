#pragma once

#include "gl/VertexArrayBuilderStorage.h"

#include <QHash>
#include <QVector>

namespace Oberline {
namespace Zel {

// Collects vertex data on the CPU through calls named after the immediate-mode
// calls, one separate float array per attribute stream. It makes no GL call: the
// arrays and their component counts are what VertexArrayObject uploads take.
class VertexArrayBuilder
{
public:
    VertexArrayBuilder() = default;

    void setVertexSpec(unsigned int componentCount, unsigned int expectedVertexCount);
    void setColorSpec(unsigned int componentCount, unsigned int expectedVertexCount);
    void setTexCoordSpec(unsigned int componentCount, unsigned int expectedVertexCount);
    void setNormalSpec(unsigned int componentCount, unsigned int expectedVertexCount);
    void setVertexAttribSpec(unsigned int index, unsigned int componentCount, unsigned int expectedVertexCount);

    void glVertex2f(float x, float y);
    void glVertex3f(float x, float y, float z);
    void glColor3f(float r, float g, float b);
    void glColor4f(float r, float g, float b, float a);
    void glTexCoord1f(float s);
    void glTexCoord2f(float s, float t);
    void glNormal3f(float x, float y, float z);
    void glVertexAttrib2f(unsigned int index, float x, float y);
    void glVertexAttrib3f(unsigned int index, float x, float y, float z);

    // The vertex count; reports colour, texture-coordinate or normal streams of another length.
    int getVertexCount() const;

    const QVector<float> &getVertexData() const;
    const QVector<float> &getColorData() const;
    const QVector<float> &getTexCoordData() const;
    const QVector<float> &getNormalData() const;
    // Empty when the index has no stream; never adds one.
    const QVector<float> &getVertexAttribData(unsigned int index) const;

    const VertexArrayBuilderStorage &getVertexStorage() const;
    const VertexArrayBuilderStorage &getColorStorage() const;
    const VertexArrayBuilderStorage &getTexCoordStorage() const;
    const VertexArrayBuilderStorage &getNormalStorage() const;
    // A copy of the stream, or an empty storage when the index has none; never adds one.
    VertexArrayBuilderStorage getVertexAttribStorage(unsigned int index) const;

private:
    VertexArrayBuilderStorage _vertex;
    VertexArrayBuilderStorage _color;
    VertexArrayBuilderStorage _texCoord;
    VertexArrayBuilderStorage _normal;
    QHash<unsigned int, VertexArrayBuilderStorage> _vertexAttribs;
};

} // namespace Zel
} // namespace Oberline
