#pragma once

#include "shaders/NodeFactory.h"

namespace Oberline {
namespace Zel {

class NodeRegistry;

// A node type read from a node file; the file is read afresh for every instance.
class XMLNodeFactory : public NodeFactory
{
public:
    XMLNodeFactory(const QString &identifier, const QString &displayName, const QString &description,
                   const QString &filePath, NodeRegistry *registry);

    QString filePath() const { return _filePath; }
    int create(Renderer *renderer, int parent) override;

private:
    QString _filePath;
    NodeRegistry *_registry;
};

} // namespace Zel
} // namespace Oberline
