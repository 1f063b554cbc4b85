// Feeds arbitrary bytes to the graph reader twice: as a registration pass and
// as a build pass into a renderer (no GL: passes are made, never run). Node
// types an input registers are dropped again after it.
#include "core/Renderer.h"
#include "shaders/NodeFactory.h"
#include "shaders/NodeRegistry.h"
#include "shaders/XMLGraphReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QSet>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>

using namespace Oberline::Zel;

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

NodeRegistry *s_registry = nullptr;
QSet<NodeFactory *> s_builtIn;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(&quiet);
    // The catalogue's scan lines would only slow the run.
    std::freopen("/dev/null", "w", stdout);
    s_registry = new NodeRegistry;
    for (NodeFactory *factory : s_registry->nodes())
        s_builtIn.insert(factory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    NodeRegistry registry = *s_registry;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        XMLGraphReader reader(nullptr, &registry);
        reader.setDevice(&buffer);
        reader.registerNodes(QStringLiteral("fuzz.xml"));
    }
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Renderer renderer;
        XMLGraphReader reader(&renderer, &registry);
        reader.setDevice(&buffer);
        reader.readNodes();
    }
    for (NodeFactory *factory : registry.nodes())
        if (!s_builtIn.contains(factory))
            delete factory;
    return 0;
}
