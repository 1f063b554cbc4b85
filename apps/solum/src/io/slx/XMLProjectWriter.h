#pragma once

#include "model/base/Swatch.h"
#include "model/base/Texture.h"
#include "model/slx/Effect.h"
#include "model/slx/Filter.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/TextureSetup.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

class QIODevice;
class QXmlStreamWriter;

namespace Hueloom {

class IProgressListener;

namespace Solum {

class Project;

// Writes a project as its two documents, "Project.xml" and "Assets.xml".
// The writer reports no errors: callers write into memory buffers and check
// only the storing of those.
class XMLProjectWriter
{
public:
    // The project must outlive the writer.
    explicit XMLProjectWriter(Project *project);
    ~XMLProjectWriter();

    XMLProjectWriter(const XMLProjectWriter &) = delete;
    XMLProjectWriter &operator=(const XMLProjectWriter &) = delete;

    int calculateProgressSteps(bool withAssets, bool withAssetsDocument) const;

    // When onlyLooks is not empty, only the looks it holds are written
    // besides the working look.
    void writeProject(QIODevice *device, bool withAssets, IProgressListener *listener,
                      const QVector<LookSP> &onlyLooks = QVector<LookSP>());
    void writeAssets(QIODevice *device, IProgressListener *listener);
    // Only the "project" element of Assets.xml, at the stream's position.
    void writeAssets(IProgressListener *listener);

    void writeLight(const LightSP &light, IProgressListener *listener);
    void writePart(const PartSP &part, bool collapsed, IProgressListener *listener);
    void writeRule(const QString &elementName, const PartSP &part, IProgressListener *listener);
    void writeRule(const QString &elementName, const LightSP &light, IProgressListener *listener);
    void writeMaterial(const MaterialSP &material, IProgressListener *listener);
    void writeMaterialImpl(const MaterialSP &material, const QColor &color, IProgressListener *listener);
    void writeLook(const LookSP &look, IProgressListener *listener);
    void writePartState(const PartStateSP &state);
    void writeLightState(const LightStateSP &state);
    void writeFilter(const FilterSP &filter, IProgressListener *listener);
    void writeEffect(const EffectSP &effect, IProgressListener *listener);
    void writeTextures(const QVector<TextureSP> &textures, const QString &containerName, const QString &itemName,
                       IProgressListener *listener);
    void writeColor(const QString &prefix, const QColor &color);
    void writeMetadata(const QVariantMap &metadata);
    void writeTextureSetup(const QString &prefix, const TextureSetupSP &setup);
    void writeTree(const PartSP &part);

    // Text forms shared by both documents.
    static QString floatToString(double value);
    static QString colorChannelToString(double value);
    static QString variantToXmlString(const QVariant &value);

protected:
    struct Sources
    {
        bool slx = false;
        QVector<LookSP> looks;
        QVector<MaterialSP> materials;
        QVector<TextureSP> textures;
    };
    void writeProjectImpl(QIODevice *device, bool withAssets, IProgressListener *listener, const Sources &sources);

    QXmlStreamWriter *m_writer = nullptr;
    Project *m_project = nullptr;

private:
    void beginDocument(QIODevice *device);
    void endDocument();
    void writeCommon(const Object &object);
};

// Look export from a project file: writes caller-chosen looks, materials and
// textures instead of the project's own, and no working look.
class XMLProjectWriterSlx : public XMLProjectWriter
{
public:
    explicit XMLProjectWriterSlx(Project *project);
    ~XMLProjectWriterSlx();

    void writeProject(QIODevice *device, bool withAssets, IProgressListener *listener, const QVector<LookSP> &looks,
                      const QVector<MaterialSP> &materials, const QVector<TextureSP> &textures);
    // Materials are exported with their effective colour.
    void writeMaterial(const MaterialSP &material, IProgressListener *listener);
};

} // namespace Solum
} // namespace Hueloom
