#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace Oberline {
namespace Zel {

class NodeFactory;

// The catalogue of node types and of the GLSL functions their shaders include.
// It does not own the factories: copies share them.
class NodeRegistry
{
public:
    // Registers the built-in functions, then the built-in nodes.
    NodeRegistry();

    // Registers every "*.xml" of the folder in name order; later files replace
    // earlier registrations of an identifier. Problems go to stderr only.
    void scanForPlugins(const QString &folder);

    void registerNode(NodeFactory *factory);
    NodeFactory *findNode(const QString &identifier) const;
    void registerFunction(const QString &identifier, const QString &text);
    // A null string when there is no such function.
    QString findFunction(const QString &identifier);
    QList<NodeFactory *> nodes() const;

private:
    QMap<QString, NodeFactory *> _nodes;
    QMap<QString, QString> _functions;
};

} // namespace Zel
} // namespace Oberline
