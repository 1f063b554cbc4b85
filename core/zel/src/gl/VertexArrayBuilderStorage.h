#pragma once

#include <QVector>

namespace Oberline {
namespace Zel {

// One attribute stream of a VertexArrayBuilder: a fixed number of floats per vertex.
// Copies share the array until one of them is written.
class VertexArrayBuilderStorage
{
public:
    VertexArrayBuilderStorage() = default;

    // Sets the floats per vertex and reserves room for the expected vertices.
    void setSpec(unsigned int componentCount, unsigned int expectedVertexCount);

    unsigned int getComponentCount() const;
    // Number of complete vertices.
    int getSize() const;
    const QVector<float> &getData() const;

    // Each call appends one vertex; missing components are filled with 0.
    void pushData(float x);
    void pushData(float x, float y);
    void pushData(float x, float y, float z);
    void pushData(float x, float y, float z, float w);

private:
    void append(const float *values, unsigned int count);

    unsigned int _componentCount = 0;
    QVector<float> _data;
};

} // namespace Zel
} // namespace Oberline
