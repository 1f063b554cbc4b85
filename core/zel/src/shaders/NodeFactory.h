#pragma once

#include <QString>

namespace Oberline {
namespace Zel {

class Renderer;

// A node type known by its identifier: creates instances in a renderer's graph.
class NodeFactory
{
public:
    NodeFactory(const QString &identifier, const QString &displayName, const QString &description);
    NodeFactory(const NodeFactory &) = default;
    NodeFactory &operator=(const NodeFactory &) = default;
    virtual ~NodeFactory();

    QString identifier() const { return _identifier; }
    QString displayName() const { return _displayName; }
    QString description() const { return _description; }

    // Builds one instance under the group node parent; returns its graph node.
    virtual int create(Renderer *renderer, int parent) = 0;

private:
    QString _identifier;
    QString _displayName;
    QString _description;
};

} // namespace Zel
} // namespace Oberline
