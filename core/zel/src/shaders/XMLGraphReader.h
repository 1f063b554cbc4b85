#pragma once

#include <QString>
#include <QXmlStreamReader>

namespace Oberline {
namespace Zel {

class NodeRegistry;
class Renderer;
class ShaderRenderPass;

// Reads graph, node and function definitions. The caller sets the device and
// opens and closes the file; errors end the read and stay on the reader.
class XMLGraphReader : public QXmlStreamReader
{
public:
    // Element nesting beyond this is refused as an error.
    static constexpr int kMaxDepth = 256;

    // The renderer may be null for registration.
    XMLGraphReader(Renderer *renderer, NodeRegistry *registry);
    virtual ~XMLGraphReader();

    // Notes what the file declares: a node type for a group or pass root, the text of a function.
    void registerNodes(const QString &filePath);
    // Builds the file's nodes under the root; returns the last node made, 0 when none.
    int readNodes();
    // The same, under the given group node.
    int readNodes(int parent);

protected:
    // Called on a parameter start element; skips it.
    virtual void readParameter();
    // Skips the current element and everything in it.
    virtual void readUnknownElement();

private:
    bool nextTopLevelElement();
    int readGroup(int parent);
    int readRenderPass(int parent);
    void readFunction();
    void readShader(ShaderRenderPass *pass);
    bool parseConnector(const QString &text, QString &node, QString &port);
    bool checkInput(const QString &node, const QString &port, int group);
    bool checkOutput(const QString &node, const QString &port, int group);
    // Counts one level of nesting; false (with the error raised) past the limit.
    bool enter();
    void leave() { --_depth; }
    QString attribute(const char *name) const;

    Renderer *_renderer;
    NodeRegistry *_registry;
    int _depth = 0;
};

// Writes the reader's error to stderr as "Can't read the graph XML: ...".
void reportGraphError(const XMLGraphReader &reader);

} // namespace Zel
} // namespace Oberline
