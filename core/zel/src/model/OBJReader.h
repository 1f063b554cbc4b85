#pragma once

// The statement readers behind loadModelFromOBJFile. Internal to the library;
// the tests, fuzz targets and benchmarks read through them without GL.
#include <QByteArray>
#include <QString>
#include <QVector>

#include <vector>

class QIODevice;
class QTextDecoder;

namespace Oberline {
namespace Zel {

class InstanceData;
class ModelBuilder;

// Hands out the lines of a device. Without a byte-order mark the bytes are
// the local 8-bit text as they are; with one, the lines are decoded as the
// mark says and re-encoded as UTF-8, so the statement parsers see bytes only.
class OBJLineSource
{
public:
    explicit OBJLineSource(QIODevice *device);
    ~OBJLineSource();
    OBJLineSource(const OBJLineSource &) = delete;
    OBJLineSource &operator=(const OBJLineSource &) = delete;

    // False at the end of the device. The line has no line feed.
    bool readLine(const char *&begin, const char *&end);
    // Turns the bytes of a name or path into text.
    QString text(const char *begin, const char *end) const;

private:
    bool fill();

    QIODevice *_device;
    QByteArray _buffer;
    int _position = 0;
    bool _atEnd = false;
    bool _utf8 = false;
    QTextDecoder *_decoder = nullptr;
    QByteArray _decodedLine;
};

struct OBJFaceVertex
{
    quint32 position;
    quint32 normal;
    quint32 texCoord;
};

// Walks an OBJ file one statement at a time.
class OBJReader
{
public:
    enum Kind
    {
        None,
        Vertex,
        Normal,
        TexCoord,
        Face,
        MaterialLibrary,
        UseMaterial,
        EndOfFile
    };
    static constexpr quint32 kNoIndex = 0x7FFFFFFF;

    OBJReader(QIODevice *device, const QString &baseDirectory);

    Kind kind() const { return _kind; }
    void readStatement();
    bool parse();

    const float *values() const { return _values; }
    const QString &name() const { return _name; }
    const QVector<OBJFaceVertex> &corners() const { return _corners; }
    // Whether each corner gave a texture-coordinate or normal index of its own.
    bool cornerHasTexCoord(int corner) const { return _givenTexCoord[size_t(corner)]; }
    bool cornerHasNormal(int corner) const { return _givenNormal[size_t(corner)]; }
    quint32 vertexCount() const { return _v; }
    quint32 normalCount() const { return _vn; }
    quint32 texCoordCount() const { return _vt; }

private:
    bool parseFace();

    QString _baseDirectory;
    OBJLineSource _source;
    std::vector<std::pair<const char *, const char *>> _words;
    bool _valid = false;
    Kind _kind = None;
    float _values[3] = {0.0f, 0.0f, 0.0f};
    QString _name;
    QVector<OBJFaceVertex> _corners;
    std::vector<bool> _givenTexCoord;
    std::vector<bool> _givenNormal;
    quint32 _v = 0;
    quint32 _vt = 0;
    quint32 _vn = 0;
};

// Walks an MTL library one statement at a time.
class MTLReader
{
public:
    enum Kind
    {
        None,
        NewMaterial,
        Ka,
        Kd,
        Ks,
        Ns,
        D,
        MapKd,
        MapKs,
        MapKa,
        MapNs,
        EndOfFile
    };

    MTLReader(QIODevice *device, const QString &baseDirectory);

    Kind kind() const { return _kind; }
    void readStatement();
    bool parse();

    const float *values() const { return _values; }
    const QString &name() const { return _name; }

private:
    bool _skipUnknown = true;
    QString _baseDirectory;
    OBJLineSource _source;
    std::vector<std::pair<const char *, const char *>> _words;
    bool _valid = false;
    Kind _kind = None;
    float _values[3] = {0.0f, 0.0f, 0.0f};
    QString _name;
};

// Feeds an OBJ stream into the builder as loadModelFromOBJFile does, without
// uploading. modelRoot is the folder the model's libraries and textures must
// stay inside. False with the message in error when a library fails to load.
bool readOBJIntoBuilder(QIODevice *device, const QString &baseDirectory, const QString &modelRoot,
                        ModelBuilder &builder, const InstanceData &defaultMaterial, QString &error);

// Reads one MTL library into the builder's material groups.
bool loadMTLIntoBuilder(const QString &path, const QString &modelRoot, ModelBuilder &builder);

// Whether path (absolute) lies inside root or one of its subfolders.
bool pathInsideRoot(const QString &path, const QString &root);

} // namespace Zel
} // namespace Oberline
