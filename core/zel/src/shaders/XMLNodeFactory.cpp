#include "shaders/XMLNodeFactory.h"

#include "shaders/XMLGraphReader.h"

#include <QFile>

#include <cstdio>

namespace Oberline {
namespace Zel {

namespace {

// Node files may name node types that name them again; nesting ends here
// instead of in a stack overflow.
constexpr int kMaxNesting = 32;
thread_local int s_nesting = 0;

} // namespace

XMLNodeFactory::XMLNodeFactory(const QString &identifier, const QString &displayName, const QString &description,
                               const QString &filePath, NodeRegistry *registry)
    : NodeFactory(identifier, displayName, description)
    , _filePath(filePath)
    , _registry(registry)
{
}

int XMLNodeFactory::create(Renderer *renderer, int parent)
{
    if (s_nesting >= kMaxNesting)
        return 0;
    XMLGraphReader reader(renderer, _registry);
    QFile file(_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    reader.setDevice(&file);
    ++s_nesting;
    const int node = reader.readNodes(parent);
    --s_nesting;
    file.close();
    if (reader.hasError())
        reportGraphError(reader);
    return node;
}

} // namespace Zel
} // namespace Oberline
