/*
 * Turns graph XML into registry entries or into live graph nodes. registerNodes() records a file's
 * node type or function without building anything; readNodes() builds nodes under a parent through
 * readGroup() and readRenderPass(), which fetch node types and GLSL includes from the registry.
 * The element readers begin on a start element and, unless an error stops them, consume it through
 * its end tag, so the calling loops see only siblings. An error, from the XML or from
 * raiseError(), makes further reads fail, so the loops unwind and the caller checks hasError().
 */
#include "shaders/XMLGraphReader.h"

#include "core/Graph.h"
#include "core/Renderer.h"
#include "renderpasses/ShaderRenderPass.h"
#include "shaders/NodeRegistry.h"
#include "shaders/XMLNodeFactory.h"

#include <QObject>
#include <QStringList>

#include <cstdio>

namespace Oberline {
namespace Zel {

namespace {

bool is(const QXmlStreamReader &reader, const char *name)
{
    return reader.name() == QLatin1String(name);
}

} // namespace

void reportGraphError(const XMLGraphReader &reader)
{
    const QString line = QStringLiteral("Can't read the graph XML: An error occurred\nLine %1: %2")
                             .arg(QString::number(reader.lineNumber()), reader.errorString());
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

XMLGraphReader::XMLGraphReader(Renderer *renderer, NodeRegistry *registry)
    : _renderer(renderer)
    , _registry(registry)
{
}

XMLGraphReader::~XMLGraphReader() = default;

QString XMLGraphReader::attribute(const char *name) const
{
    // A missing attribute and an empty one both come back empty. toString() makes a copy that
    // outlives the reader's move to the next token.
    return attributes().value(QLatin1String(name)).toString();
}

bool XMLGraphReader::enter()
{
    // The count goes up even on refusal: 256 levels pass, and the 257th raises the error with
    // _depth at 257. That is why readUnknownElement(), readGroup() and readRenderPass() call
    // leave() before they give up.
    if (++_depth > kMaxDepth) {
        raiseError(QStringLiteral("The graph XML nests elements deeper than %1 levels.").arg(kMaxDepth));
        return false;
    }
    return true;
}

// Stops at the next start element whatever its depth. It yields top-level ones because the callers
// that loop on it consume a whole element before asking again.
bool XMLGraphReader::nextTopLevelElement()
{
    // readNextStartElement() would read past the end of the document and
    // report it as premature.
    while (!atEnd()) {
        readNext();
        if (isStartElement())
            return true;
        if (isEndDocument())
            return false;
    }
    return false;
}

void XMLGraphReader::registerNodes(const QString &filePath)
{
    while (nextTopLevelElement()) {
        if (is(*this, "group") || is(*this, "render-pass")) {
            if (_registry)
                _registry->adoptNode(new XMLNodeFactory(attribute("id"), attribute("name"), attribute("description"),
                                                        filePath, _registry));
            // Returns before the element's content is read, so mistakes inside a group or pass
            // surface only when create() reads the file again.
            return;
        }
        if (is(*this, "function")) {
            readFunction();
            continue;
        }
        raiseError(QObject::tr("The file is not a Tarrow graph file."));
        return;
    }
}

int XMLGraphReader::readNodes()
{
    return readNodes(Graph::kRootNodeRef);
}

int XMLGraphReader::readNodes(int parent)
{
    int last = 0;
    while (nextTopLevelElement()) {
        if (is(*this, "group")) {
            const int node = readGroup(parent);
            // A result of 0 or less means no node was made, and the previous one stays the last.
            if (node > 0)
                last = node;
        } else if (is(*this, "render-pass")) {
            const int node = readRenderPass(parent);
            if (node > 0)
                last = node;
        } else if (is(*this, "function")) {
            readFunction();
        } else {
            raiseError(QObject::tr("The file is not a Tarrow graph file."));
        }
    }
    return last;
}

void XMLGraphReader::readParameter()
{
    readUnknownElement();
}

void XMLGraphReader::readUnknownElement()
{
    if (!enter()) {
        leave();
        return;
    }
    // Each child is consumed by the recursive call, so the loop ends at this element's own end tag
    // or on an error. enter() bounds the recursion.
    while (readNextStartElement())
        readUnknownElement();
    leave();
}

void XMLGraphReader::readFunction()
{
    const QString id = attribute("id");
    QString text;
    // The whole text content, that of child elements included, read without
    // recursion and with the nesting limit.
    int level = 1;
    // level counts the open elements, the function itself included. Text a, a child holding b,
    // then text c takes it through 1, 2, 1, 0 and yields abc.
    while (level > 0 && !atEnd()) {
        readNext();
        if (isCharacters()) {
            // The call is qualified because the local variable text hides the inherited method.
            text += QXmlStreamReader::text();
        } else if (isStartElement()) {
            if (!enter())
                break;
            ++level;
        } else if (isEndElement()) {
            if (--level > 0)
                leave();
        }
    }
    // After the function's own end tag level is 0 and nothing happens here. If malformed XML stops
    // the read inside two nested children, level is 3 and their two counts are given back.
    while (--level > 0)
        leave();
    // A function cut short by an error is not registered, so a text already held under its id
    // stays in place.
    if (hasError())
        return;
    if (_registry)
        _registry->registerFunction(id, text.trimmed());
}

// Collects the shader's text with each include replaced, in position, by the registered function's
// text, then hands it to the stage named by type. An unknown type sets nothing. The caller has
// already counted this element with enter().
void XMLGraphReader::readShader(ShaderRenderPass *pass)
{
    const QString type = attribute("type");
    QString text;
    while (!atEnd()) {
        readNext();
        if (isCharacters()) {
            text += QXmlStreamReader::text();
        } else if (isStartElement()) {
            if (is(*this, "include")) {
                const QString source = attribute("source");
                // The function has to be registered before the shader is read. A missing one
                // raises an error, which makes readRenderPass() drop the whole pass.
                const QString function = _registry ? _registry->findFunction(source) : QString();
                if (function.isNull()) {
                    raiseError(QObject::tr("Include file '%1' not found.").arg(source));
                    return;
                }
                text += function;
                // Moves past the include's end tag; otherwise the loop would take it for the end
                // of the shader.
                skipCurrentElement();
            } else {
                readUnknownElement();
            }
        } else if (isEndElement()) {
            break;
        }
    }
    if (hasError())
        return;
    // The text is joined directly to the version directive, so it must itself begin with what ends
    // that line. Tessellation stages get 400 because GLSL has them as core stages from that
    // version on.
    if (type == QLatin1String("vertex"))
        pass->setVertexShaderSource(QStringLiteral("#version 150") + text);
    else if (type == QLatin1String("fragment"))
        pass->setFragmentShaderSource(QStringLiteral("#version 150") + text);
    else if (type == QLatin1String("geometry"))
        pass->setGeometryShaderSource(QStringLiteral("#version 150") + text);
    else if (type == QLatin1String("tessellation-control"))
        pass->setTessellationControlShaderSource(QStringLiteral("#version 400") + text);
    else if (type == QLatin1String("tessellation-evaluation"))
        pass->setTessellationEvaluationShaderSource(QStringLiteral("#version 400") + text);
}

int XMLGraphReader::readRenderPass(int parent)
{
    if (!enter()) {
        leave();
        return 0;
    }
    const QString name = attribute("name");
    auto *pass = new ShaderRenderPass;
    // Only the exact text "false" switches clearing off; a missing or different value leaves the
    // pass's default.
    if (attribute("clear") == QLatin1String("false"))
        pass->setClear(false);
    const QString blend = attribute("blend");
    pass->setBlend(blend == QLatin1String("over")  ? ShaderRenderPass::Over
                   : blend == QLatin1String("add") ? ShaderRenderPass::Additive
                                                   : ShaderRenderPass::NoBlend);
    while (readNextStartElement()) {
        if (is(*this, "input")) {
            // Attributes belong to the start element, so the name is taken before
            // skipCurrentElement() moves on.
            pass->addInput(attribute("name"), QVariant());
            skipCurrentElement();
        } else if (is(*this, "output")) {
            pass->addOutput(attribute("name"));
            skipCurrentElement();
        } else if (is(*this, "parameter")) {
            readParameter();
        } else if (is(*this, "shader")) {
            if (!enter())
                break;
            readShader(pass);
            leave();
        } else {
            readUnknownElement();
        }
    }
    leave();
    // A pass whose definition failed part-way is not added.
    if (hasError() || !_renderer) {
        // The pass belongs to this method until addPass() receives it, so it is deleted on the way
        // out. Without a renderer the element is still read to its end first.
        delete pass;
        return 0;
    }
    return _renderer->addPass(name, pass, parent);
}

bool XMLGraphReader::parseConnector(const QString &text, QString &node, QString &port)
{
    // "blur.out" gives node blur and port out. "out" alone gives an empty node, which the callers
    // take as the group itself. "a.b.c" is refused, and readGroup() then skips that connection
    // without raising an error.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() == 1) {
        node.clear();
        port = text;
        return true;
    }
    if (parts.size() == 2) {
        node = parts[0];
        port = parts[1];
        return true;
    }
    node.clear();
    port.clear();
    return false;
}

bool XMLGraphReader::checkInput(const QString &node, const QString &port, int group)
{
    Graph *graph = _renderer->getGraph();
    // Nodes are looked up among those made so far, so a child must come before the connection that
    // names it. The renderer must not be null, which readGroup() ensures before it gets here.
    const int index = node.isEmpty() ? group : graph->findNode(node, group);
    if (index < 0) {
        raiseError(QStringLiteral("Node %1 does not exist").arg(node));
        return false;
    }
    if (graph->findInput(index, port) < 0) {
        raiseError(QStringLiteral("Input %1 does not exist in node %2").arg(port, node));
        return false;
    }
    return true;
}

bool XMLGraphReader::checkOutput(const QString &node, const QString &port, int group)
{
    Graph *graph = _renderer->getGraph();
    const int index = node.isEmpty() ? group : graph->findNode(node, group);
    if (index < 0) {
        raiseError(QStringLiteral("Node %1 does not exist").arg(node));
        return false;
    }
    if (graph->findOutput(index, port) < 0) {
        raiseError(QStringLiteral("Output %1 does not exist in node %2").arg(port, node));
        // The raised error also ends the group: readGroup()'s next readNextStartElement() returns
        // false, so later elements are not read.
        return false;
    }
    return true;
}

int XMLGraphReader::readGroup(int parent)
{
    if (!enter()) {
        leave();
        return 0;
    }
    if (!_renderer) {
        readUnknownElement();
        leave();
        return 0;
    }
    Graph *graph = _renderer->getGraph();
    // The group node is made before its content is read, since children and ports need its index.
    const int group = graph->addNode(attribute("name"), 0, 0, parent);
    auto child = [&](const QString &name) { return name.isEmpty() ? group : graph->findNode(name, group); };
    while (readNextStartElement()) {
        if (is(*this, "input")) {
            graph->addInput(group, attribute("name"), Graph::kInvalidGroupRef);
            skipCurrentElement();
        } else if (is(*this, "output")) {
            graph->addOutput(group, attribute("name"), Graph::kInvalidGroupRef);
            skipCurrentElement();
        } else if (is(*this, "parameter")) {
            readParameter();
        } else if (is(*this, "render-pass")) {
            readRenderPass(group);
        } else if (is(*this, "node")) {
            const QString name = attribute("name");
            // An unknown node type adds nothing and raises no error here; a later connection
            // naming that node does.
            NodeFactory *factory = _registry ? _registry->findNode(attribute("pass")) : nullptr;
            skipCurrentElement();
            if (factory) {
                // An XMLNodeFactory reads its file with a reader of its own, so an error in that
                // file is reported there and does not stop this read.
                const int node = factory->create(_renderer, group);
                // The instance carries the name the group gives it, so
                // connections find it under that name.
                if (node > 0 && graph->parentNode(node) == group)
                    graph->setNodeName(node, name);
            }
        } else if (is(*this, "connect")) {
            QString srcNode, srcPort, dstNode, dstPort;
            const bool parsed = parseConnector(attribute("src"), srcNode, srcPort)
                                && parseConnector(attribute("dst"), dstNode, dstPort);
            skipCurrentElement();
            // Both ends are checked first, so a wrong name becomes an error that tells which node
            // or port is missing. The source is checked before the destination.
            if (parsed && checkOutput(srcNode, srcPort, group) && checkInput(dstNode, dstPort, group))
                graph->addEdgeByName(child(srcNode), srcPort, child(dstNode), dstPort);
        } else if (is(*this, "connect-down")) {
            const QString src = attribute("src");
            QString node, port;
            const bool parsed = parseConnector(attribute("dst"), node, port);
            skipCurrentElement();
            // src names an input of the group and dst an input inside it: src "image" with dst
            // "blur.source" links the group's image to source on blur.
            if (parsed && checkInput(QString(), src, group) && checkInput(node, port, group))
                graph->addDownEdgeByName(src, child(node), port);
        } else if (is(*this, "connect-up")) {
            const QString dst = attribute("dst");
            QString node, port;
            const bool parsed = parseConnector(attribute("src"), node, port);
            skipCurrentElement();
            // The mirror case: src is an output inside the group, and dst names the group's own
            // output that exposes it.
            if (parsed && checkOutput(node, port, group) && checkOutput(QString(), dst, group))
                graph->addUpEdgeByName(dst, child(node), port);
        } else if (is(*this, "connect-down-by-name") || is(*this, "connect-up-by-name")) {
            const bool down = is(*this, "connect-down-by-name");
            const QString name = attribute("node");
            skipCurrentElement();
            // Only children of this group are wired; anything else is left alone.
            const int node = name.isEmpty() ? -1 : graph->findNode(name, group);
            if (node > 0) {
                if (down)
                    graph->connectDownByName(node);
                else
                    graph->connectUpByName(node);
            }
        } else {
            readUnknownElement();
        }
    }
    leave();
    // The group's own by-name wiring comes last, once its ports and children are all in place.
    // After an error it is left out, but the partly built group stays in the graph and its index
    // is still returned.
    if (hasError())
        return group;
    graph->connectDownByName(group);
    graph->connectUpByName(group);
    return group;
}

} // namespace Zel
} // namespace Oberline
