#include "io/parsers/ASEFileParser.h"

#include "base/Colors.h"

#include <QDataStream>
#include <QIODevice>
#include <QVector>

#include <cmath>

namespace Hueloom {
namespace Parsers {
namespace ASE {

Data::~Data() = default;

StubSection::~StubSection()
{
    qDeleteAll(children);
}

void deleteDataSet(DataSet *set)
{
    if (!set)
        return;
    qDeleteAll(*set);
    delete set;
}

Chunk::~Chunk() = default;
ChunkType::~ChunkType() = default;
SwatchChunk::ColorSubchunk::~ColorSubchunk() = default;

namespace {

// A value that is not a number reads as 0; channels are fractions. A value
// missing at the end of the block also reads as 0, but it leaves the block's
// stream failed and the parser drops the entry.
float readFloat(QDataStream &stream)
{
    float value = 0.0f;
    stream >> value;
    if (stream.status() != QDataStream::Ok || !std::isfinite(value))
        return 0.0f;
    return value;
}

float readFraction(QDataStream &stream)
{
    const float value = readFloat(stream);
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

quint16 readWord(QDataStream &stream)
{
    quint16 value = 0;
    stream >> value;
    return stream.status() == QDataStream::Ok ? value : 0;
}

quint32 readTag(QDataStream &stream)
{
    quint32 value = 0;
    stream >> value;
    return stream.status() == QDataStream::Ok ? value : 0;
}

// A name is a count of UTF-16 units (the closing zero included) and the
// units; the text ends at the first zero.
QString readName(QDataStream &stream)
{
    const quint16 count = readWord(stream);
    QVector<ushort> units;
    units.reserve(count);
    bool ended = false;
    for (quint16 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        const quint16 unit = readWord(stream);
        if (unit == 0)
            ended = true;
        if (!ended)
            units << unit;
    }
    return QString::fromUtf16(units.constData(), units.size());
}

SwatchChunk::ColorSubchunk *withColor(SwatchChunk::ColorSubchunk *part, const QColor &color)
{
    part->color = color;
    part->color.setAlphaF(1.0);
    return part;
}

class Registry
{
public:
    Registry()
    {
        types << new SwatchChunk::Type() << new TChunkType<GroupStartChunk>(GroupStartChunk::kTag)
              << new TChunkType<GroupEndChunk>(GroupEndChunk::kTag);
    }
    ~Registry() { qDeleteAll(types); }

    const ChunkType *find(quint32 tag) const
    {
        for (const ChunkType *type : types) {
            if (type->tag == tag)
                return type;
        }
        return nullptr;
    }

    QList<ChunkType *> types;
};

// Built with the library.
const Registry kRegistry;

} // namespace

SwatchChunk::ColorSubchunk *SwatchChunk::RGBColorSubchunk::read(QDataStream &stream)
{
    const float r = readFraction(stream);
    const float g = readFraction(stream);
    const float b = readFraction(stream);
    return withColor(new RGBColorSubchunk(), Colors::linearColorFromSRgb(QColor::fromRgbF(r, g, b)));
}

SwatchChunk::ColorSubchunk *SwatchChunk::CMYKColorSubchunk::read(QDataStream &stream)
{
    const float c = readFraction(stream);
    const float m = readFraction(stream);
    const float y = readFraction(stream);
    const float k = readFraction(stream);
    return withColor(new CMYKColorSubchunk(), Colors::linearColorFromSRgb(QColor::fromCmykF(c, m, y, k).toRgb()));
}

SwatchChunk::ColorSubchunk *SwatchChunk::LABColorSubchunk::read(QDataStream &stream)
{
    Colors::ColorLAB lab;
    lab.l = readFloat(stream);
    lab.a = readFloat(stream);
    lab.b = readFloat(stream);
    return withColor(new LABColorSubchunk(), Colors::linearColorFromLab(lab));
}

SwatchChunk::ColorSubchunk *SwatchChunk::GrayColorSubchunk::read(QDataStream &stream)
{
    const float gray = readFraction(stream);
    return withColor(new GrayColorSubchunk(), Colors::linearColorFromSRgb(QColor::fromHslF(0.0, 0.0, gray).toRgb()));
}

SwatchChunk::Type::Type()
    : ChunkType(SwatchChunk::kTag)
{
    models << Model{RGBColorSubchunk::kTag, &RGBColorSubchunk::read}
           << Model{CMYKColorSubchunk::kTag, &CMYKColorSubchunk::read}
           << Model{LABColorSubchunk::kTag, &LABColorSubchunk::read}
           << Model{GrayColorSubchunk::kTag, &GrayColorSubchunk::read};
}

Chunk *SwatchChunk::Type::create(QDataStream &stream, quint32 length) const
{
    auto *chunk = new SwatchChunk(tag, length);
    chunk->name = readName(stream);
    const quint32 modelTag = readTag(stream);
    for (const Model &model : models) {
        if (model.tag == modelTag) {
            chunk->colorPart.reset(model.read(stream));
            break;
        }
    }
    readWord(stream); // global, spot or normal: not kept
    return chunk;
}

Data *SwatchChunk::toData() const
{
    if (!colorPart)
        return nullptr;
    return new StubSwatch(name, colorPart->color);
}

Chunk *GroupStartChunk::read(quint32 tag, quint32 length, QDataStream &stream)
{
    auto *chunk = new GroupStartChunk(tag, length);
    chunk->name = readName(stream);
    return chunk;
}

Chunk *GroupEndChunk::read(quint32 tag, quint32 length, QDataStream &)
{
    return new GroupEndChunk(tag, length);
}

namespace {

// The most any registered block's fields take: a name of 65535 units, a model
// tag, four channels and the colour type. Longer blocks are stepped over past that.
const quint32 kLargestFields = 2 + 2 * 65535 + 4 + 4 * 4 + 2;

// Passes over `count` bytes; false when the stream ends first.
bool skipBytes(QDataStream &stream, quint64 count)
{
    while (count > 0) {
        const int step = int(qMin<quint64>(count, 1u << 30));
        const int skipped = stream.skipRawData(step);
        if (skipped != step)
            return false;
        count -= quint64(step);
    }
    return true;
}

} // namespace

DataSet *ASEFileParser::parse(QIODevice *device)
{
    if (!device)
        return nullptr;
    QDataStream stream(device);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);

    Header header;
    char signature[4] = {0, 0, 0, 0};
    if (stream.readRawData(signature, 4) != 4)
        return nullptr;
    header.signature = QString::fromLatin1(signature, 4);
    if (header.signature != QLatin1String("ASEF"))
        return nullptr;
    header.version = readTag(stream);
    if (header.version == 0x00010000)
        header.blockCount = quint16(readTag(stream) & 0xffff);

    // Other versions may or may not carry a block count, so their blocks are
    // not walked by length: tags are read four bytes at a time until one is
    // a colour entry's.
    const bool stepping = header.version != 0x00010000;
    auto *set = new DataSet();
    while (!stream.atEnd()) {
        quint32 length = 0;
        const ChunkType *type = nullptr;
        if (stepping) {
            const quint32 tag = readTag(stream);
            if (stream.status() != QDataStream::Ok)
                break;
            type = kRegistry.find(tag);
            if (!type)
                continue;
            length = readWord(stream);
            if (stream.status() != QDataStream::Ok)
                break;
        } else {
            // Every block is a 16-bit type and a 32-bit length; the length alone
            // finds the next block, so neither long blocks nor unknown ones can
            // put the blocks after them out of step.
            quint16 blockType = 0;
            stream >> blockType >> length;
            if (stream.status() != QDataStream::Ok)
                break;
            type = kRegistry.find(quint32(blockType) << 16);
            if (!type) {
                if (!skipBytes(stream, length))
                    break;
                continue;
            }
        }
        QByteArray fields(int(qMin(length, kLargestFields)), Qt::Uninitialized);
        const int got = stream.readRawData(fields.data(), fields.size());
        const bool complete = got == fields.size() && skipBytes(stream, length - quint32(got));
        fields.truncate(qMax(got, 0));

        QDataStream block(fields);
        block.setByteOrder(QDataStream::BigEndian);
        block.setFloatingPointPrecision(QDataStream::SinglePrecision);
        std::unique_ptr<Chunk> chunk(type->create(block, length));
        // Fields that ran past the block are missing, not zero: the entry is dropped.
        if (block.status() == QDataStream::Ok) {
            if (Data *data = chunk->toData())
                set->append(data);
        }
        if (!complete)
            break;
    }
    if (set->isEmpty()) {
        delete set;
        return nullptr;
    }
    return set;
}

} // namespace ASE
} // namespace Parsers
} // namespace Hueloom
