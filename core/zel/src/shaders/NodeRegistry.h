#pragma once

#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QVector>

namespace Oberline {
namespace Zel {

class NodeFactory;

// The catalogue of node types and of the GLSL functions their shaders include.
// Factories registered by callers stay theirs; those made from node files are
// kept alive, replaced or not, until the last copy of the registry goes.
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
    friend class XMLGraphReader;
    // Registers a factory made from a node file and keeps it.
    void adoptNode(NodeFactory *factory);

    QMap<QString, NodeFactory *> _nodes;
    QVector<QSharedPointer<NodeFactory>> _adopted;
    QMap<QString, QString> _functions;
};

} // namespace Zel
} // namespace Oberline
