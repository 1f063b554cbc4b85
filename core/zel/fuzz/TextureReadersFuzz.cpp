// Feeds arbitrary bytes to the KTX, Radiance HDR and ASTC readers: every
// description, every metadata entry, the KTX upload plan and the HDR decode
// must stay inside the data. No GL is needed for any of these.
#include "core/RawMemory.h"
#include "gl/ASTCReader.h"
#include "gl/HDRReader.h"
#include "gl/KTXReader.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstring>
#include <memory>

using namespace Oberline::Zel;

namespace {

// Each reader owns its memory: give every one a copy from new[].
RawMemory *copyOf(const std::uint8_t *data, size_t size)
{
    auto *bytes = new uchar[size + 1];
    if (size)
        std::memcpy(bytes, data, size);
    return new RawMemory(bytes, size);
}

void describe(const TextureLoader &loader)
{
    volatile unsigned sink = loader.width() + loader.height() + loader.depth() + loader.arraySize() + loader.cubeFaces()
                             + loader.mipmapLevels();
    sink = sink + (loader.valid() ? 1u : 0u) + (loader.isCompressed() ? 1u : 0u);
    const unsigned entries = loader.numMetadataEntries();
    for (unsigned i = 0; i < entries; ++i) {
        sink = sink + unsigned(loader.key(i).size() + loader.value(i).size());
        if (const char *raw = loader.rawValue(i))
            sink = sink + unsigned(raw[0]);
    }
    (void)sink;
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

} // namespace

// The readers report bad data through Qt's logger; printing it would only slow the run.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(&quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    {
        KTXReader reader(copyOf(data, size), QStringLiteral("fuzz"));
        describe(reader);
        QVector<KTXReader::Upload> uploads;
        if (reader.planUploads(uploads)) {
            // Every planned image must lie inside the data.
            for (const KTXReader::Upload &upload : uploads)
                if (upload.offset + upload.size > size)
                    __builtin_trap();
        }
    }
    {
        HDRReader reader(copyOf(data, size), QStringLiteral("fuzz"));
        describe(reader);
        // Large valid pictures cost memory, not coverage.
        if (reader.valid() && quint64(reader.width()) * reader.height() <= (1u << 16)) {
            const std::vector<float> texels = reader.decode();
            if (texels.size() != size_t(reader.width()) * reader.height() * 3)
                __builtin_trap();
        }
    }
    {
        ASTCReader reader(copyOf(data, size), QStringLiteral("fuzz"));
        describe(reader);
        if (reader.valid() && size_t(16) > size)
            __builtin_trap();
    }
    return 0;
}
