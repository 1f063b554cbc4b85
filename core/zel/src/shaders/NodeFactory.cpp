/*
 * Holds the three strings that describe a node type; building instances is left to subclasses
 * through create().
 */
#include "shaders/NodeFactory.h"

namespace Oberline {
namespace Zel {

NodeFactory::NodeFactory(const QString &identifier, const QString &displayName, const QString &description)
    : _identifier(identifier)
    , _displayName(displayName)
    , _description(description)
{
}

NodeFactory::~NodeFactory() = default;

} // namespace Zel
} // namespace Oberline
