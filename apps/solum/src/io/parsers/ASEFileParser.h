#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

class QDataStream;
class QIODevice;

namespace Hueloom {
namespace Parsers {
namespace ASE {

// Result items of a parse.
class Data
{
public:
    enum Kind
    {
        KindSwatch = 1,
        KindSection = 2
    };

    Data(const QString &name, int kind)
        : name(name)
        , kind(kind)
    {
    }
    virtual ~Data();

    QString name;
    int kind;
};

class StubSwatch : public Data
{
public:
    StubSwatch(const QString &name, const QColor &color)
        : Data(name, KindSwatch)
        , color(color)
    {
    }

    QColor color; // linear RGB, alpha 1
};

// A group of items; the palette helpers turn it into a folder.
class StubSection : public Data
{
public:
    explicit StubSection(const QString &name)
        : Data(name, KindSection)
    {
    }
    ~StubSection() override;

    QList<Data *> children; // owned
};

// The items of one stream in file order. The caller owns the list and its
// items (see deleteDataSet).
using DataSet = QList<Data *>;

void deleteDataSet(DataSet *set);

// Blocks read while parsing.
struct Header
{
    QString signature;
    quint32 version = 0;
    quint16 blockCount = 0;
};

// A block: its 16-bit type in the upper half of `tag`, and its 32-bit length,
// by which the parser steps to the next block whatever the block holds.
class Chunk
{
public:
    Chunk(quint32 tag, quint32 length)
        : tag(tag)
        , length(length)
    {
    }
    virtual ~Chunk();
    virtual Data *toData() const { return nullptr; }

    quint32 tag;
    quint32 length;
};

class NamedChunk : public Chunk
{
public:
    using Chunk::Chunk;
    QString name;
};

class ChunkType
{
public:
    explicit ChunkType(quint32 tag)
        : tag(tag)
    {
    }
    virtual ~ChunkType();
    // Reads the fields of one block from a stream that holds that block only
    // (it may end early when the block is longer than its fields need).
    virtual Chunk *create(QDataStream &block, quint32 length) const = 0;

    quint32 tag;
};

template <typename T>
class TChunkType : public ChunkType
{
public:
    explicit TChunkType(quint32 tag)
        : ChunkType(tag)
    {
    }
    Chunk *create(QDataStream &block, quint32 length) const override { return T::read(tag, length, block); }
};

class SwatchChunk : public NamedChunk
{
public:
    static const quint32 kTag = 0x00010000;

    class ColorSubchunk
    {
    public:
        virtual ~ColorSubchunk();
        QColor color; // invalid until read
    };
    class RGBColorSubchunk : public ColorSubchunk
    {
    public:
        static const quint32 kTag = 0x52474220; // "RGB "
        static ColorSubchunk *read(QDataStream &stream);
    };
    class CMYKColorSubchunk : public ColorSubchunk
    {
    public:
        static const quint32 kTag = 0x434D594B; // "CMYK"
        static ColorSubchunk *read(QDataStream &stream);
    };
    class LABColorSubchunk : public ColorSubchunk
    {
    public:
        static const quint32 kTag = 0x4C414220; // "LAB "
        static ColorSubchunk *read(QDataStream &stream);
    };
    class GrayColorSubchunk : public ColorSubchunk
    {
    public:
        static const quint32 kTag = 0x47726179; // "Gray"
        static ColorSubchunk *read(QDataStream &stream);
    };

    // The chunk type of colour entries, with the colour models it knows.
    class Type : public ChunkType
    {
    public:
        typedef ColorSubchunk *(*ModelReader)(QDataStream &stream);
        struct Model
        {
            quint32 tag;
            ModelReader read;
        };

        Type();
        Chunk *create(QDataStream &block, quint32 length) const override;

        QList<Model> models;
    };

    using NamedChunk::NamedChunk;
    Data *toData() const override;

    std::unique_ptr<ColorSubchunk> colorPart;
};

// Group markers carry no colour; the colours inside a group stay in the flat list.
class GroupStartChunk : public NamedChunk
{
public:
    static const quint32 kTag = 0xC0010000;
    using NamedChunk::NamedChunk;
    static Chunk *read(quint32 tag, quint32 length, QDataStream &block);
};

class GroupEndChunk : public Chunk
{
public:
    static const quint32 kTag = 0xC0020000;
    using Chunk::Chunk;
    static Chunk *read(quint32 tag, quint32 length, QDataStream &block);
};

// Reads an ASE stream into named linear colours.
class ASEFileParser
{
public:
    // The device must be open for reading; it is read from its current
    // position. Null for a null device, a stream without the "ASEF"
    // signature, or one without any colour entry. An entry whose fields are
    // cut short (by the end of the stream or of its block) is left out.
    static DataSet *parse(QIODevice *device);
};

} // namespace ASE
} // namespace Parsers
} // namespace Hueloom
