/*
 * Parses OBJ and MTL text into a ModelBuilder. OBJLineSource yields each line as pointers into its
 * buffer; a reader's readStatement splits the line and classifies it, and parse converts the words
 * when asked. Those words point into the buffer, so parse has to run before the next
 * readStatement, which may move the bytes. Both readers stand on their first statement once
 * constructed. readOBJIntoBuilder drives the loop, loads each library as it meets it, and hands
 * the collected geometry to the builder after the last line.
 */
#include "model/OBJReader.h"

#include "gl/InstanceData.h"
#include "gl/InstanceDataPlan.h"
#include "gl/InstanceDataRegistry.h"
#include "model/ModelBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QTextCodec>
#include <QTextStream>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Oberline {
namespace Zel {

namespace {

constexpr unsigned kGLFloat = 0x1406;
// Bytes asked of the device per refill; a longer line is still read whole, over several refills.
constexpr int kChunkBytes = 1 << 20;

// The material layout of every OBJ material.
const bool s_objMaterialRegistered = [] {
    // Runs during static initialization, so the layout is registered without any caller having to
    // ask for it.
    auto *plan = new InstanceDataPlan(QStringLiteral("OBJMaterial"));
    plan->addMember(InstanceDataPlan::eFloat, QStringLiteral("Ns"));
    plan->addMember(InstanceDataPlan::eFloat, QStringLiteral("d"));
    plan->addMember(InstanceDataPlan::eVec3, QStringLiteral("Kd"));
    plan->addMember(InstanceDataPlan::eVec3, QStringLiteral("Ks"));
    plan->addMember(InstanceDataPlan::eVec3, QStringLiteral("Ke"));
    plan->addMember(InstanceDataPlan::eTexture, QStringLiteral("map_Ns"));
    plan->addMember(InstanceDataPlan::eTexture, QStringLiteral("map_Kd"));
    plan->addMember(InstanceDataPlan::eTexture, QStringLiteral("map_Ks"));
    plan->addMember(InstanceDataPlan::eTexture, QStringLiteral("map_Ke"));
    InstanceDataRegistry::Instance().registerPlan(plan);
    return true;
}();

// The white space of the regular expression "\s" without Unicode properties.
inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

using Word = std::pair<const char *, const char *>;

// Stores pointer pairs into the line and copies nothing. A word is never empty, so callers may
// look at its first character; a blank line gives no words.
void splitWords(const char *begin, const char *end, std::vector<Word> &words)
{
    words.clear();
    const char *p = begin;
    while (p < end) {
        while (p < end && isSpace(*p))
            ++p;
        if (p == end)
            break;
        const char *start = p;
        while (p < end && !isSpace(*p))
            ++p;
        words.emplace_back(start, p);
    }
}

bool wordIs(const Word &word, const char *text)
{
    // The lengths are compared first, so "v" does not match "vn" and memcmp stays within the word.
    const size_t length = std::strlen(text);
    return size_t(word.second - word.first) == length && std::memcmp(word.first, text, length) == 0;
}

// QString::toFloat in the C locale: a word that is no number gives 0. Plain
// decimal words take the fast path; the rest (nan and inf spellings, words out
// of float range, anything the fast path refuses) get Qt's own answer.
float toFloat(const Word &word)
{
    const char *begin = word.first;
    // from_chars refuses a leading plus, so one is stepped over. With a second sign behind it, as
    // in "+-1", it stays and the word goes to Qt.
    if (begin < word.second && *begin == '+' && begin + 1 < word.second && begin[1] != '-' && begin[1] != '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, word.second, value, std::chars_format::general);
    // The whole word must be used up, so "1.5x" is not taken as 1.5. The range check comes before
    // the cast because converting a double such as 1e39 to float is undefined.
    if (result.ec == std::errc() && result.ptr == word.second && begin < word.second && std::isfinite(value)
        && std::fabs(value) <= double(std::numeric_limits<float>::max()))
        return float(value);
    return QString::fromLatin1(word.first, int(word.second - word.first)).toFloat();
}

// QString::toInt, base 10.
bool toInt(const char *begin, const char *end, int &value)
{
    if (begin < end && *begin == '+' && begin + 1 < end && begin[1] != '-' && begin[1] != '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value, 10);
    // Only a complete number that fits an int counts: "3x", an empty range and 99999999999 all
    // give false.
    return begin < end && result.ec == std::errc() && result.ptr == end;
}

// Relative names start at baseDirectory and dots are folded by text alone: "../t/a.png" under
// /m/obj becomes /m/t/a.png. The result may therefore lie outside the base; callers that care test
// it with pathInsideRoot.
QString makeAbsolute(const QString &name, const QString &baseDirectory)
{
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    return QDir::cleanPath(baseDirectory + QLatin1Char('/') + name);
}

// The canonical form of a path that may not exist yet: its folder resolved, its name kept.
QString canonicalForm(const QString &path)
{
    const QFileInfo info(path);
    // Empty when the path does not exist, which leads to the folder-based form below.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // With no folder to resolve either, the path is only tidied as text and symbolic links stay
    // unresolved.
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return folder + QLatin1Char('/') + info.fileName();
}

} // namespace

// Both paths are resolved before the comparison, so a symbolic link inside root that points
// elsewhere counts as outside. The root itself does not count as inside, except when it is "/".
bool pathInsideRoot(const QString &path, const QString &root)
{
    QString base = QFileInfo(root).canonicalFilePath();
    if (base.isEmpty())
        base = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    // Appending a slash to "/" would give "//", which no canonical path starts with.
    if (base == QLatin1String("/"))
        return true;
    const QString candidate = canonicalForm(path);
    // The slash keeps sibling folders apart: /models/car must not accept /models/car2/a.png.
    return candidate.startsWith(base + QLatin1Char('/'));
}

// The device is borrowed and has to outlive the source. The encoding is settled here, before the
// first line is handed out.
OBJLineSource::OBJLineSource(QIODevice *device)
    : _device(device)
{
    // A null device behaves like an empty one: with _atEnd set, readLine never reaches fill, which
    // would dereference it.
    if (!_device) {
        _atEnd = true;
        return;
    }
    // Peeking consumes nothing, so a file without a mark loses no bytes from its first line.
    const QByteArray head = _device->peek(4);
    const uchar *h = reinterpret_cast<const uchar *>(head.constData());
    const bool utf8Mark = head.size() >= 3 && h[0] == 0xEF && h[1] == 0xBB && h[2] == 0xBF;
    // FF FE also begins the little-endian UTF-32 mark FF FE 00 00, so such files enter the same
    // branch and codecForUtfText tells the two apart.
    const bool utf16Mark = head.size() >= 2 && ((h[0] == 0xFF && h[1] == 0xFE) || (h[0] == 0xFE && h[1] == 0xFF));
    const bool utf32Mark = head.size() >= 4 && h[0] == 0x00 && h[1] == 0x00 && h[2] == 0xFE && h[3] == 0xFF;
    if (utf8Mark) {
        _device->read(3);
        _utf8 = true;
    } else if (utf16Mark || utf32Mark) {
        // Rare: such a file is decoded in one go and read on as UTF-8.
        const QByteArray all = _device->readAll();
        QTextCodec *codec = QTextCodec::codecForUtfText(all, QTextCodec::codecForName("UTF-8"));
        _buffer = codec->toUnicode(all).toUtf8();
        // A mark that survived decoding would stick to the first keyword and keep it from
        // matching.
        if (_buffer.startsWith("\xEF\xBB\xBF"))
            _buffer.remove(0, 3);
        _utf8 = true;
        // The whole device is already in the buffer, so no refill may follow.
        _atEnd = true;
    }
}

OBJLineSource::~OBJLineSource() = default;

// Drops the bytes already handed out, moves the unfinished line to the front and reads behind it:
// with 10 bytes left over, new data starts at offset 10. Pointers from earlier readLine calls are
// invalid afterwards. A read error counts as the end of the device.
bool OBJLineSource::fill()
{
    _buffer.remove(0, _position);
    _position = 0;
    const int old = _buffer.size();
    _buffer.resize(old + kChunkBytes);
    const qint64 got = _device->read(_buffer.data() + old, kChunkBytes);
    // Cuts the buffer back to what really arrived, so no uninitialized bytes are taken for text.
    _buffer.resize(old + int(qMax<qint64>(got, 0)));
    if (got <= 0)
        _atEnd = true;
    return got > 0;
}

// Gives the next line without copying it; begin and end hold until the next call. When no line
// feed is in the unread bytes, it refills and searches again.
bool OBJLineSource::readLine(const char *&begin, const char *&end)
{
    for (;;) {
        const char *data = _buffer.constData();
        const void *found = std::memchr(data + _position, '\n', size_t(_buffer.size() - _position));
        // At the end of the device a last line without a line feed still counts, but a final line
        // feed does not produce an extra empty line.
        if (found || (_atEnd && _position < _buffer.size())) {
            const char *lineEnd = found ? static_cast<const char *>(found) : data + _buffer.size();
            begin = data + _position;
            end = lineEnd;
            // The position is fixed before the carriage return is trimmed, so a CRLF ending is
            // consumed in full.
            _position = int(lineEnd - data) + (found ? 1 : 0);
            if (end > begin && end[-1] == '\r')
                --end;
            return true;
        }
        if (_atEnd)
            return false;
        fill();
    }
}

QString OBJLineSource::text(const char *begin, const char *end) const
{
    return _utf8 ? QString::fromUtf8(begin, int(end - begin)) : QString::fromLocal8Bit(begin, int(end - begin));
}

OBJReader::OBJReader(QIODevice *device, const QString &baseDirectory)
    : _baseDirectory(baseDirectory)
    , _source(device)
{
    _corners.reserve(100);
    readStatement();
}

// Moves to the next statement this reader knows. Others, such as "o", "g" or "s", are passed over
// in the loop, so afterwards kind() is a known statement or EndOfFile.
void OBJReader::readStatement()
{
    _kind = None;
    _valid = false;
    const char *begin = nullptr;
    const char *end = nullptr;
    for (;;) {
        if (!_source.readLine(begin, end)) {
            _kind = EndOfFile;
            return;
        }
        splitWords(begin, end, _words);
        // Only a first word starting with # makes the line a comment; parseFace looks for one
        // behind its corners itself.
        if (_words.empty() || *_words[0].first == '#')
            continue;
        const Word &first = _words[0];
        if (wordIs(first, "v")) {
            // Counting happens here and not in parse, so at a face the counters equal the number
            // of v, vn and vt lines above it, which is what relative indices need.
            ++_v;
            _kind = Vertex;
        } else if (wordIs(first, "vn")) {
            ++_vn;
            _kind = Normal;
        } else if (wordIs(first, "vt")) {
            ++_vt;
            _kind = TexCoord;
        } else if (wordIs(first, "f")) {
            _kind = Face;
        } else if (wordIs(first, "usemtl")) {
            _kind = UseMaterial;
        } else if (wordIs(first, "mtllib")) {
            _kind = MaterialLibrary;
        } else {
            continue;
        }
        return;
    }
}

// Converts the words of the current statement. Results share the same members from one statement
// to the next, so a caller takes values, name or corners before parsing again, and only when this
// returns true.
bool OBJReader::parse()
{
    // Missing numbers read as 0, so every v, vn and vt line keeps its place
    // in the numbering that face indices count on.
    auto number = [this](size_t i) { return i < _words.size() ? toFloat(_words[i]) : 0.0f; };
    switch (_kind) {
    case Vertex:
    case Normal:
        _values[0] = number(1);
        _values[1] = number(2);
        _values[2] = number(3);
        _valid = true;
        break;
    case TexCoord:
        // Just two values are written; the third still holds whatever an earlier statement left
        // there.
        _values[0] = number(1);
        _values[1] = number(2);
        _valid = true;
        break;
    case MaterialLibrary:
        _valid = _words.size() > 1;
        if (_valid)
            _name = makeAbsolute(_source.text(_words[1].first, _words[1].second), _baseDirectory);
        break;
    case UseMaterial:
        _valid = _words.size() > 1;
        if (_valid)
            _name = _source.text(_words[1].first, _words[1].second);
        break;
    case Face:
        _valid = parseFace();
        break;
    default:
        _valid = false;
        break;
    }
    return _valid;
}

// Reads corners of the forms p, p/t, p//n and p/t/n. One malformed number refuses the whole face
// and may leave corners partly filled; a word starting with # ends the list.
bool OBJReader::parseFace()
{
    _corners.clear();
    _givenTexCoord.clear();
    _givenNormal.clear();
    // Out-of-range results stay out of range: they never wrap onto a real value.
    auto resolve = [](int index, quint32 count) -> quint32 {
        // File indices count from 1, negative ones back from the latest line. With 8 lines read, 3
        // gives 2 and -1 gives 7, while 0 and -9 give kNoIndex.
        if (index > 0)
            return quint32(index - 1);
        if (index < 0) {
            const qint64 resolved = qint64(count) + index;
            return resolved < 0 ? kNoIndex : quint32(resolved);
        }
        return kNoIndex;
    };
    for (size_t w = 1; w < _words.size(); ++w) {
        const char *begin = _words[w].first;
        const char *end = _words[w].second;
        if (*begin == '#')
            break;
        const char *pieces[4] = {begin, nullptr, nullptr, nullptr};
        const char *pieceEnds[3] = {end, nullptr, nullptr};
        int pieceCount = 1;
        // Splits at the slashes without copying: "7//3" gives 7, an empty piece and 3. A third
        // slash closes the third piece and the rest is ignored, so "7/2/3/9" reads as "7/2/3".
        for (const char *p = begin; p < end && pieceCount <= 3; ++p) {
            if (*p == '/') {
                pieceEnds[pieceCount - 1] = p;
                if (pieceCount == 3)
                    break;
                pieces[pieceCount] = p + 1;
                pieceEnds[pieceCount] = end;
                ++pieceCount;
            }
        }
        int position = 0;
        if (!toInt(pieces[0], pieceEnds[0], position))
            return false;
        int texCoord = 0;
        int normal = 0;
        // An empty or absent piece is not an error: its number stays 0, which resolves to
        // kNoIndex.
        const bool hasTexCoord = pieceCount > 1 && pieces[1] < pieceEnds[1];
        const bool hasNormal = pieceCount > 2 && pieces[2] < pieceEnds[2];
        if (hasTexCoord && !toInt(pieces[1], pieceEnds[1], texCoord))
            return false;
        if (hasNormal && !toInt(pieces[2], pieceEnds[2], normal))
            return false;
        // The text has the texture coordinate second, but OBJFaceVertex holds the normal second,
        // hence the changed order.
        _corners.append({resolve(position, _v), resolve(normal, _vn), resolve(texCoord, _vt)});
        // Kept apart from the index, because kNoIndex alone cannot tell an omitted index from one
        // that was given but out of range.
        _givenTexCoord.push_back(hasTexCoord);
        _givenNormal.push_back(hasNormal);
    }
    return true;
}

MTLReader::MTLReader(QIODevice *device, const QString &baseDirectory)
    : _baseDirectory(baseDirectory)
    , _source(device)
{
    readStatement();
}

// Works like its OBJ counterpart, with its own keyword table and a different comment rule.
void MTLReader::readStatement()
{
    _valid = false;
    const char *begin = nullptr;
    const char *end = nullptr;
    for (;;) {
        if (!_source.readLine(begin, end)) {
            _kind = EndOfFile;
            return;
        }
        // Here a # ends the line wherever it stands, even inside a word: "Ns 10#x" is read as "Ns
        // 10".
        const char *hash = static_cast<const char *>(std::memchr(begin, '#', size_t(end - begin)));
        splitWords(begin, hash ? hash : end, _words);
        if (_words.empty()) {
            _kind = None;
            continue;
        }
        static const struct
        {
            const char *keyword;
            Kind kind;
        } keywords[]
            = {{"newmtl", NewMaterial}, {"Ka", Ka},        {"Kd", Kd},        {"Ks", Ks},       {"Ns", Ns}, {"d", D},
               {"map_Kd", MapKd},       {"map_Ks", MapKs}, {"map_Ka", MapKa}, {"map_Ns", MapNs}};
        _kind = None;
        for (const auto &entry : keywords)
            if (wordIs(_words[0], entry.keyword))
                _kind = entry.kind;
        // While _skipUnknown is set, statements missing from the table, such as "illum", never
        // reach the caller.
        if (_kind == None && _skipUnknown)
            continue;
        return;
    }
}

bool MTLReader::parse()
{
    // Numbers are read the way a text stream reads them from the rest of the
    // line: "Ns 10x" gives 10, and too few numbers leave the statement invalid.
    auto numbers = [this](int count) {
        // The stream works on this string by pointer, so it has to live as long as line does.
        QString rest = _words.size() > 1 ? _source.text(_words[1].first, _words.back().second) : QString();
        QTextStream line(&rest, QIODevice::ReadOnly);
        for (int i = 0; i < count; ++i)
            line >> _values[i];
        // Reading past the end changes the status: "Kd 0.5" holds one number of three, so parse
        // returns false and the loader leaves Kd as it was.
        return line.status() == QTextStream::Ok;
    };
    switch (_kind) {
    case NewMaterial:
        _valid = _words.size() > 1;
        if (_valid)
            _name = _source.text(_words[1].first, _words[1].second);
        break;
    case Ka:
    case Kd:
    case Ks:
        _valid = numbers(3);
        break;
    case Ns:
    case D:
        _valid = numbers(1);
        break;
    case MapKd:
    case MapKs:
    case MapKa:
    case MapNs:
        _valid = _words.size() > 1;
        if (_valid)
            _name = makeAbsolute(_source.text(_words[1].first, _words[1].second), _baseDirectory);
        break;
    default:
        _valid = false;
        break;
    }
    return _valid;
}

// A material's properties follow its name, so they gather in one InstanceData that goes to the
// builder when the next newmtl or the end of the library arrives. False means the file could not
// be opened.
bool loadMTLIntoBuilder(const QString &path, const QString &modelRoot, ModelBuilder &builder)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // Texture names are relative to the library's own folder, which may be a subfolder of the
    // model's, while the containment test still uses modelRoot.
    MTLReader reader(&file, QFileInfo(path).absolutePath());
    InstanceData material(QStringLiteral("OBJMaterial"));
    QString current;
    auto store = [&] {
        // A null name means no newmtl has been seen yet, so there is nothing to store. The first
        // definition of a name wins, also across several libraries.
        if (!current.isNull() && !builder.hasMaterialGroup(current))
            builder.createMaterialGroup(current, material, -1, 0);
    };
    while (reader.kind() != MTLReader::EndOfFile) {
        if (reader.parse()) {
            switch (reader.kind()) {
            case MTLReader::NewMaterial: {
                // The finished material has to be stored before clear() wipes its values and
                // current takes the new name.
                store();
                material.clear();
                // A material without a "d" line is fully opaque.
                const float d = 1.0f;
                material.set(QStringLiteral("d"), &d, sizeof(d));
                current = reader.name();
                break;
            }
            case MTLReader::Ka:
                // Sizes are in bytes: 12 for the three floats of a color, 4 for a single number.
                material.set(QStringLiteral("Ka"), reader.values(), 12);
                break;
            case MTLReader::Kd:
                material.set(QStringLiteral("Kd"), reader.values(), 12);
                break;
            case MTLReader::Ks:
                material.set(QStringLiteral("Ks"), reader.values(), 12);
                break;
            case MTLReader::Ns:
                material.set(QStringLiteral("Ns"), reader.values(), 4);
                break;
            case MTLReader::D:
                material.set(QStringLiteral("d"), reader.values(), 4);
                break;
            case MTLReader::MapKd:
            case MTLReader::MapKs:
            case MTLReader::MapKa:
            case MTLReader::MapNs: {
                // The order must match the enum from MapKd to MapNs, since the kind's distance
                // from MapKd picks the name: MapKa is 2 further on and gives "map_Ka".
                static const char *members[] = {"map_Kd", "map_Ks", "map_Ka", "map_Ns"};
                const QString member = QLatin1String(members[reader.kind() - MTLReader::MapKd]);
                // Texture names come from the file: they may not reach outside the model's folder.
                if (!pathInsideRoot(reader.name(), modelRoot)) {
                    qWarning("Refusing texture outside the model's folder: %s",
                             reader.name().toLocal8Bit().constData());
                    // Leaves only the switch: the material goes on without this map and keeps its
                    // other properties.
                    break;
                }
                material.setTexture(member, reader.name());
                break;
            }
            default:
                break;
            }
        }
        reader.readStatement();
    }
    // No newmtl follows the last material, so it is stored here.
    store();
    return true;
}

bool readOBJIntoBuilder(QIODevice *device, const QString &baseDirectory, const QString &modelRoot,
                        ModelBuilder &builder, const InstanceData &defaultMaterial, QString &error)
{
    const QString defaultName = QStringLiteral("<default>");
    const QString vertexName = QStringLiteral("va_Vertex");
    const QString normalName = QStringLiteral("va_Normal");
    const QString texCoordName = QStringLiteral("va_TexCoord");
    // Created before anything is read, so it exists for faces ahead of the first usemtl and as the
    // fallback for unknown names.
    builder.createMaterialGroup(defaultName, defaultMaterial, -1, 0);

    // Values, indices, counts and face runs are collected here and handed to
    // the builder in one piece per stream at the end: the same streams as
    // statement by statement, without a hash look-up per corner.
    struct Attribute
    {
        // Set by the first line of this kind; until then corners record no index for it.
        bool exists = false;
        int components = 0;
        std::vector<float> values;
        // Once the attribute exists, this holds one entry per accepted corner, so its length
        // equals cornerTotal after each face.
        std::vector<quint32> indices;
    };
    Attribute attributes[3];
    attributes[0].components = 3;
    attributes[1].components = 3;
    attributes[2].components = 2;
    const QString *names[3] = {&vertexName, &normalName, &texCoordName};
    // Corners per accepted face; a face's number is its place in this list.
    std::vector<quint32> counts;
    // Materials in order of first use, since a QHash has no dependable iteration order.
    QVector<QString> runOrder;
    QHash<QString, std::vector<quint32>> facesByMaterial;
    QString current = defaultName;
    // The current material's face list, or null when it must be looked up again. The hash grows
    // only while this is null, so no insertion can leave it dangling.
    std::vector<quint32> *currentFaces = nullptr;
    quint32 faceCounter = 0;
    quint64 cornerTotal = 0;

    OBJReader reader(device, baseDirectory);
    while (reader.kind() != OBJReader::EndOfFile) {
        if (reader.parse()) {
            switch (reader.kind()) {
            case OBJReader::Vertex:
            case OBJReader::Normal:
            case OBJReader::TexCoord: {
                const int a = reader.kind() == OBJReader::Vertex ? 0 : reader.kind() == OBJReader::Normal ? 1 : 2;
                Attribute &attribute = attributes[a];
                if (!attribute.exists) {
                    // Two triangles read before the first vn line, for example, put six such
                    // entries ahead of the first real normal index.
                    attribute.exists = true;
                    // Corners read before the attribute appeared get an index
                    // that selects no value, so later corners keep their own.
                    attribute.indices.assign(size_t(cornerTotal), OBJReader::kNoIndex);
                }
                attribute.values.insert(attribute.values.end(), reader.values(),
                                        reader.values() + attribute.components);
                break;
            }
            case OBJReader::Face: {
                const QVector<OBJFaceVertex> &corners = reader.corners();
                // Indices outside the values read so far would select no value
                // (or another one once more values follow): the face is refused.
                bool inRange = true;
                // A position is required; normals and texture coordinates are tested only if the
                // corner gave one and the attribute exists. With 4 v lines read, "f 1 2 5"
                // resolves its last corner to 4, which is not below 4. kNoIndex fails the same
                // test.
                for (int c = 0; c < corners.size() && inRange; ++c) {
                    inRange = corners[c].position < reader.vertexCount()
                              && (!reader.cornerHasNormal(c) || !attributes[1].exists
                                  || corners[c].normal < reader.normalCount())
                              && (!reader.cornerHasTexCoord(c) || !attributes[2].exists
                                  || corners[c].texCoord < reader.texCoordCount());
                }
                // Leaving before anything is recorded keeps counts, indices and faceCounter in
                // step.
                if (!inRange)
                    break;
                counts.push_back(quint32(corners.size()));
                for (const OBJFaceVertex &corner : corners) {
                    if (attributes[0].exists)
                        attributes[0].indices.push_back(corner.position);
                    if (attributes[1].exists)
                        attributes[1].indices.push_back(corner.normal);
                    if (attributes[2].exists)
                        attributes[2].indices.push_back(corner.texCoord);
                }
                // The list is made at the first face, not at usemtl, so a material that is named
                // but never used gets no run.
                if (!currentFaces) {
                    auto it = facesByMaterial.find(current);
                    if (it == facesByMaterial.end()) {
                        runOrder.append(current);
                        it = facesByMaterial.insert(current, {});
                    }
                    currentFaces = &it.value();
                }
                currentFaces->push_back(faceCounter);
                ++faceCounter;
                cornerTotal += quint64(corners.size());
                break;
            }
            case OBJReader::MaterialLibrary:
                if (!pathInsideRoot(reader.name(), modelRoot)) {
                    qWarning("Refusing material library outside the model's folder: %s",
                             reader.name().toLocal8Bit().constData());
                    break;
                }
                // A library that cannot be opened ends the whole load, whereas one outside the
                // root is skipped with a warning. The builder keeps what it received before the
                // failure.
                if (!loadMTLIntoBuilder(reader.name(), modelRoot, builder)) {
                    error = QStringLiteral("Failed to load MTL file '%1'").arg(reader.name());
                    return false;
                }
                break;
            case OBJReader::UseMaterial:
                current = reader.name();
                // Forces a new look-up at the next face; returning to an earlier material
                // continues its existing list.
                currentFaces = nullptr;
                break;
            default:
                break;
            }
        }
        reader.readStatement();
    }

    for (int a = 0; a < 3; ++a) {
        Attribute &attribute = attributes[a];
        // Kinds that never occurred are left out here; normals and texture coordinates get their
        // substitute at the end.
        if (!attribute.exists)
            continue;
        builder.createVertexAttribute(*names[a], attribute.components, kGLFloat, 0, 0);
        builder.addValuesToVertexAttribute(*names[a], attribute.values.size(), attribute.values.data(), kGLFloat);
        builder.addIndicesToVertexAttribute(*names[a], attribute.indices.size(), attribute.indices.data());
    }
    builder.addVertexCountsToFaces(counts.size(), counts.data());
    // A usemtl may name a material whose library comes later in the file, or
    // none at all: such faces go to that material once it exists, else to
    // the default one, instead of being dropped.
    for (const QString &name : runOrder) {
        const std::vector<quint32> &faces = facesByMaterial[name];
        const QString &group = builder.hasMaterialGroup(name) ? name : defaultName;
        builder.addFacesToMaterialGroup(group, faces.size(), faces.data(), QString());
    }
    // Applies only when the file has no vn line at all. If it has some, corners without a normal
    // keep kNoIndex. Positions, indices and face counts have been handed over by now.
    if (!attributes[1].exists)
        builder.generateNormals(normalName);
    if (!attributes[2].exists) {
        builder.createVertexAttribute(texCoordName, 2, kGLFloat, 0, 0);
        const float zero[2] = {0.0f, 0.0f};
        // The count is in floats, not pairs: one (0, 0) coordinate, shared by all corners through
        // index 0.
        builder.addValuesToVertexAttribute(texCoordName, 2, zero, kGLFloat);
        const std::vector<quint32> indices(size_t(cornerTotal), 0);
        builder.addIndicesToVertexAttribute(texCoordName, indices.size(), indices.data());
    }
    return true;
}

} // namespace Zel
} // namespace Oberline
