// Feeds arbitrary bytes to the OBJ and MTL readers and prepares what they
// read for upload (welding, triangulation, normals), all without GL. The
// input is also the folder's "fuzz.mtl", so an "mtllib fuzz.mtl" line in it
// reads the same bytes as a material library.
#include "ModelBuilderInspector.h"

#include "gl/InstanceData.h"
#include "model/ModelBuilder.h"
#include "model/OBJReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

#include <unistd.h>

using namespace Oberline::Zel;

namespace {

QString s_folder;

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(&quiet);
    s_folder = QDir::tempPath() + QStringLiteral("/obj-reader-fuzz-") + QString::number(qint64(getpid()));
    QDir().mkpath(s_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    {
        QFile library(s_folder + QStringLiteral("/fuzz.mtl"));
        if (!library.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        library.write(bytes);
    }
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ModelBuilder builder;
    QString error;
    if (!readOBJIntoBuilder(&buffer, s_folder, s_folder, builder, InstanceData(QStringLiteral("OBJMaterial")), error))
        return 0;
    ModelBuilderInspector inspect(builder);
    if (inspect.prepare(QStringLiteral("va_Vertex"))) {
        // Every triangle index names a GPU vertex.
        const size_t vertices = inspect.gpuValues(QStringLiteral("va_Vertex")).size() / 3;
        for (quint32 index : inspect.drawIndices())
            if (index >= vertices)
                __builtin_trap();
    }
    return 0;
}
