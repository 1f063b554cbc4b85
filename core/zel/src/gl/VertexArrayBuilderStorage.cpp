/*
 * Stores the floats of one attribute stream back to back and derives the vertex count from the
 * array length. The component count has to be set first, because pushes are checked against it and
 * padded to it, and getSize divides by it.
 */
#include "gl/VertexArrayBuilderStorage.h"

#include "core/Assert.h"

#include <limits>

namespace Oberline {
namespace Zel {

void VertexArrayBuilderStorage::setSpec(unsigned int componentCount, unsigned int expectedVertexCount)
{
    ZEL_CHECK(0 == this->_componentCount, "Component Count already set to %d. Try to reset to %d",
              int(this->_componentCount), int(componentCount));
    ZEL_CHECK(0 != componentCount, "Component Count may not be 0.");
    _componentCount = componentCount;
    // The product is taken in 64 bits: 4 components for 1,000,000,000 vertices is 4,000,000,000,
    // more than an int holds, and then nothing is reserved. The expected count is only a hint, as
    // the array still grows with the pushes.
    const qint64 wanted = qint64(componentCount) * qint64(expectedVertexCount);
    if (wanted > _data.capacity() && wanted <= qint64(std::numeric_limits<int>::max()))
        _data.reserve(int(wanted));
}

unsigned int VertexArrayBuilderStorage::getComponentCount() const
{
    return _componentCount;
}

int VertexArrayBuilderStorage::getSize() const
{
    // Returning here keeps the modulo and the division below from dividing by zero.
    if (!ZEL_CHECK(0 != this->_componentCount, "Component Count must be setup before size is obtained"))
        return 0;
    ZEL_CHECK(0 == (this->_data.size() % this->_componentCount), "Component Count and array Size do not match.");
    // 12 floats at 3 per vertex give 4 vertices; an incomplete last vertex is dropped by the
    // integer division.
    return int(unsigned(_data.size()) / _componentCount);
}

const QVector<float> &VertexArrayBuilderStorage::getData() const
{
    return _data;
}

void VertexArrayBuilderStorage::pushData(float x)
{
    ZEL_CHECK(0 != this->_componentCount, "Component Count must be setup before data is pushed");
    ZEL_CHECK(1 <= this->_componentCount, "Component Count is not large enough for the sdata being pushed");
    const float values[] = {x};
    append(values, 1);
}

void VertexArrayBuilderStorage::pushData(float x, float y)
{
    ZEL_CHECK(0 != this->_componentCount, "Component Count must be setup before data is pushed");
    ZEL_CHECK(2 <= this->_componentCount, "Component Count is not large enough for the data being pushed");
    const float values[] = {x, y};
    append(values, 2);
}

void VertexArrayBuilderStorage::pushData(float x, float y, float z)
{
    ZEL_CHECK(0 != this->_componentCount, "Component Count must be setup before data is pushed");
    ZEL_CHECK(3 <= this->_componentCount, "Component Count is not large enough for the data being pushed");
    const float values[] = {x, y, z};
    append(values, 3);
}

void VertexArrayBuilderStorage::pushData(float x, float y, float z, float w)
{
    ZEL_CHECK(0 != this->_componentCount, "Component Count must be setup before data is pushed");
    ZEL_CHECK(4 <= this->_componentCount, "Component Count is not large enough for the data being pushed");
    const float values[] = {x, y, z, w};
    append(values, 4);
}

void VertexArrayBuilderStorage::append(const float *values, unsigned int count)
{
    // The values go in even after a report, so callers see what they pushed.
    for (unsigned int i = 0; i < count; ++i)
        _data.append(values[i]);
    // Padding keeps vertices at a fixed distance in the array. Three values pushed into a
    // four-component stream get a fourth float of 0, so a colour pushed without alpha is stored
    // with alpha 0.
    for (unsigned int i = count; i < _componentCount; ++i)
        _data.append(0.0f);
}

} // namespace Zel
} // namespace Oberline
