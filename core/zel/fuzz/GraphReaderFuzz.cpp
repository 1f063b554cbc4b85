// Feeds arbitrary bytes to the graph reader twice: as a registration pass and
// as a build pass into a renderer (no GL: passes are made, never run), with
// a copy of the built-in catalogue that goes with the input.
#include "core/Renderer.h"
#include "shaders/NodeRegistry.h"
#include "shaders/XMLGraphReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>

using namespace Oberline::Zel;

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

NodeRegistry *s_registry = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(&quiet);
    // The catalogue's scan lines would only slow the run.
    std::freopen("/dev/null", "w", stdout);
    s_registry = new NodeRegistry;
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
    return 0;
}
