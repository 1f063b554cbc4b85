/*
 * Routes immediate-mode style calls into separate float streams: positions, colours, texture
 * coordinates, normals, and one per generic attribute index. A stream gets its component count
 * from its spec call, then one push per vertex, and is read back as a plain array or as a whole
 * storage. Unlike real immediate mode, a position call does not latch the current colour or
 * normal, so the caller has to push a value per vertex into each stream it uses.
 */
#include "gl/VertexArrayBuilder.h"

#include "core/Assert.h"

namespace Oberline {
namespace Zel {

void VertexArrayBuilder::setVertexSpec(unsigned int componentCount, unsigned int expectedVertexCount)
{
    _vertex.setSpec(componentCount, expectedVertexCount);
}

void VertexArrayBuilder::setColorSpec(unsigned int componentCount, unsigned int expectedVertexCount)
{
    _color.setSpec(componentCount, expectedVertexCount);
}

void VertexArrayBuilder::setTexCoordSpec(unsigned int componentCount, unsigned int expectedVertexCount)
{
    _texCoord.setSpec(componentCount, expectedVertexCount);
}

void VertexArrayBuilder::setNormalSpec(unsigned int componentCount, unsigned int expectedVertexCount)
{
    _normal.setSpec(componentCount, expectedVertexCount);
}

void VertexArrayBuilder::setVertexAttribSpec(unsigned int index, unsigned int componentCount,
                                             unsigned int expectedVertexCount)
{
    // The hash adds the stream on first use, so an index needs no earlier declaration and indices
    // may have gaps.
    _vertexAttribs[index].setSpec(componentCount, expectedVertexCount);
}

void VertexArrayBuilder::glVertex2f(float x, float y)
{
    _vertex.pushData(x, y);
}

void VertexArrayBuilder::glVertex3f(float x, float y, float z)
{
    _vertex.pushData(x, y, z);
}

void VertexArrayBuilder::glColor3f(float r, float g, float b)
{
    _color.pushData(r, g, b);
}

void VertexArrayBuilder::glColor4f(float r, float g, float b, float a)
{
    _color.pushData(r, g, b, a);
}

void VertexArrayBuilder::glTexCoord1f(float s)
{
    _texCoord.pushData(s);
}

void VertexArrayBuilder::glTexCoord2f(float s, float t)
{
    _texCoord.pushData(s, t);
}

void VertexArrayBuilder::glNormal3f(float x, float y, float z)
{
    _normal.pushData(x, y, z);
}

void VertexArrayBuilder::glVertexAttrib2f(unsigned int index, float x, float y)
{
    _vertexAttribs[index].pushData(x, y);
}

void VertexArrayBuilder::glVertexAttrib3f(unsigned int index, float x, float y, float z)
{
    _vertexAttribs[index].pushData(x, y, z);
}

int VertexArrayBuilder::getVertexCount() const
{
    const int count = _vertex.getSize();
    // A component count of 0 marks a stream that was not set up; it is skipped, which also keeps
    // getSize from reporting it. With 6 position floats at 2 per vertex the count is 3, so a
    // colour stream at 3 per vertex must hold 9 floats. Generic attribute streams are not compared
    // here.
    ZEL_CHECK(this->_color.getComponentCount() == 0 || count == this->_color.getSize(),
              "Color count must match vertex count");
    ZEL_CHECK(this->_texCoord.getComponentCount() == 0 || count == this->_texCoord.getSize(),
              "TexCoord count must match vertex count");
    ZEL_CHECK(this->_normal.getComponentCount() == 0 || count == this->_normal.getSize(),
              "Normal count must match vertex count");
    return count;
}

const QVector<float> &VertexArrayBuilder::getVertexData() const
{
    return _vertex.getData();
}

const QVector<float> &VertexArrayBuilder::getColorData() const
{
    return _color.getData();
}

const QVector<float> &VertexArrayBuilder::getTexCoordData() const
{
    return _texCoord.getData();
}

const QVector<float> &VertexArrayBuilder::getNormalData() const
{
    return _normal.getData();
}

const QVector<float> &VertexArrayBuilder::getVertexAttribData(unsigned int index) const
{
    // The result is a reference, so a missing index needs an object that outlives the call; a
    // temporary would dangle.
    static const QVector<float> kEmpty;
    auto it = _vertexAttribs.constFind(index);
    return it == _vertexAttribs.constEnd() ? kEmpty : it.value().getData();
}

const VertexArrayBuilderStorage &VertexArrayBuilder::getVertexStorage() const
{
    return _vertex;
}

const VertexArrayBuilderStorage &VertexArrayBuilder::getColorStorage() const
{
    return _color;
}

const VertexArrayBuilderStorage &VertexArrayBuilder::getTexCoordStorage() const
{
    return _texCoord;
}

const VertexArrayBuilderStorage &VertexArrayBuilder::getNormalStorage() const
{
    return _normal;
}

VertexArrayBuilderStorage VertexArrayBuilder::getVertexAttribStorage(unsigned int index) const
{
    return _vertexAttribs.value(index);
}

} // namespace Zel
} // namespace Oberline
