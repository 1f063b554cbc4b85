/*
 * Keeps two maps keyed by identifier, one of node factories and one of GLSL function texts.
 * scanForPlugins() gives each XML file to an XMLGraphReader, which calls back into adoptNode() or
 * registerFunction(). Graph reading later looks both up here.
 */
#include "shaders/NodeRegistry.h"

#include "shaders/NodeFactory.h"
#include "shaders/XMLGraphReader.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace Oberline {
namespace Zel {

NodeRegistry::NodeRegistry()
{
    scanForPlugins(QStringLiteral(":/Functions"));
    scanForPlugins(QStringLiteral(":/Nodes"));
}

void NodeRegistry::scanForPlugins(const QString &folder)
{
    const QDir dir(folder);
    const QStringList entries
        = dir.entryList(QStringList{QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &entry : entries) {
        std::fprintf(stdout, " - Scanning plugin %s\n", entry.toLocal8Bit().constData());
        std::fflush(stdout);
        const QString path = dir.filePath(entry);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // No renderer is needed, since registerNodes() only records identifiers and function texts
        // and builds no graph nodes.
        XMLGraphReader reader(nullptr, this);
        reader.setDevice(&file);
        reader.registerNodes(path);
        file.close();
        if (reader.hasError())
            reportGraphError(reader);
    }
}

void NodeRegistry::registerNode(NodeFactory *factory)
{
    if (factory)
        _nodes.insert(factory->identifier(), factory);
}

void NodeRegistry::adoptNode(NodeFactory *factory)
{
    // _nodes holds raw pointers, so ownership is taken here. A factory replaced under its
    // identifier stays in _adopted, and pointers given out earlier by findNode() remain valid.
    _adopted.append(QSharedPointer<NodeFactory>(factory));
    registerNode(factory);
}

NodeFactory *NodeRegistry::findNode(const QString &identifier) const
{
    return _nodes.value(identifier, nullptr);
}

void NodeRegistry::registerFunction(const QString &identifier, const QString &text)
{
    _functions.insert(identifier, text);
}

QString NodeRegistry::findFunction(const QString &identifier)
{
    auto it = _functions.constFind(identifier);
    return it == _functions.constEnd() ? QString() : it.value();
}

QList<NodeFactory *> NodeRegistry::nodes() const
{
    return _nodes.values();
}

} // namespace Zel
} // namespace Oberline
