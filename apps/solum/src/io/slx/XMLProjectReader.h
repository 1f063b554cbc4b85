#pragma once

#include "model/base/Swatch.h"
#include "model/base/Texture.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"
#include "model/slx/TextureSetup.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QMap>
#include <QVariantMap>
#include <QVector>
#include <QXmlStreamReader>

#include <functional>
#include <initializer_list>

namespace Hueloom {
namespace Solum {

class ProjectFile;

// Reads a project's two documents, "Assets.xml" then "Project.xml", into the
// project model. A reader is made for one reading and does its work in its
// constructor; the outcome is the stream's: error(), errorString() and
// lineNumber(). The project keeps what was read before an error.
class XMLProjectReader : public QXmlStreamReader
{
public:
    // Group trees nested deeper than this end reading with an error, so a
    // hostile file cannot exhaust the stack.
    static constexpr int kMaxTreeDepth = 256;

    // Reads the project's own project file.
    explicit XMLProjectReader(const ProjectSP &project);
    // Importing: reads another project's file into the given project, which
    // already holds the current textures, materials and swatches; equal ones
    // are matched and the others renumbered.
    XMLProjectReader(const ProjectSP &project, ProjectFile &file);
    // Reads the two documents from memory, as they are stored in a project file.
    XMLProjectReader(const ProjectSP &project, const QByteArray &assetsXml, const QByteArray &projectXml);
    ~XMLProjectReader();

    XMLProjectReader(const XMLProjectReader &) = delete;
    XMLProjectReader &operator=(const XMLProjectReader &) = delete;

    // Read the stream's current device.
    void readAssets();
    void readProject();
    // One "look" element of the stream into the given look of the given project.
    void readSingleLook(ProjectSP project, LookSP look);

private:
    void readProjectFromFile(ProjectFile &file);
    void readDocuments(const QByteArray &assetsXml, const QByteArray &projectXml);

    void readAssetsRoot();
    void readAssetsProject();
    void readProjectRoot();
    void readProjectProject();
    void readViews();
    QList<PartSP> readParts();
    QList<PartGroupSP> readPartGroups();
    void readPart(Part &part);
    void readPartAttributes(Part &part, const QXmlStreamAttributes &attributes);
    QVector<LightSP> readLights(QMap<int, LightSP> &table);
    void readBase(Object &object, const QXmlStreamAttributes &attributes);
    void readSlxAsset(SlxAsset &asset);
    QVariantMap readMetadata();
    QVector<TextureSP> readTextures();
    QVector<TextureSP> readDecals();
    QVector<SwatchSP> readSwatches();
    SwatchSP readSwatch();
    QVector<MaterialSP> readMaterials();
    void readTextureSetup(const QXmlStreamAttributes &attributes, bool decal, Material &material, TextureSetup &setup,
                          TextureSetup::BlendingMode blending, TextureSetup::WrappingMode wrapping);
    void readFilters();
    void readFilter(QVector<FilterSP> &filters);
    void readEffect(const FilterSP &filter);
    void readLooks();
    void readLook(const LookSP &look);
    // Gives each look read its filter, once the filters are known.
    void resolveLookFilters();
    void readLookParts(const LookSP &look, QVector<PartStateSP> &states, QHash<int, PartSP> &table);
    void readLookPart(const LookSP &look, QVector<PartStateSP> &states, const QHash<int, PartSP> &table,
                      const QXmlStreamAttributes &attributes);
    void readLookLights(const LookSP &look, QVector<LightStateSP> &states, QMap<int, LightSP> &table);
    void readRules();
    void readPartRule(const QHash<int, PartSP> &table);
    void readLightRule(const QMap<int, LightSP> &table);
    void readTree(Part *parent, const QHash<int, PartSP> &items, const QHash<int, PartSP> &groups, int depth);
    template <typename Node, typename ItemTable, typename GroupTable>
    QVector<Node *> readTreeGroup(const ItemTable &items, const GroupTable &groups, int depth);
    template <typename Node, typename ItemList, typename GroupList>
    Node *readAssetTree(const ItemList &items, const GroupList &groups);
    // One kind of child element of a section and what reads it: called at the
    // child's start element, it reads to the child's end.
    struct ElementReader
    {
        QLatin1String name;
        std::function<void()> read;
    };
    // Reads the current element's children up to its end: each one the table
    // names goes to its reader, any other is skipped with a warning.
    void readSection(std::initializer_list<ElementReader> readers);
    void addTextures(const QVector<TextureSP> &textures);
    void readUnknownElement();
    // Reads to the end of an element whose content is not read.
    void readElementEnd();
    void placeTexture(const TextureSP &texture, bool decal, QVector<TextureSP> &result);
    void createLightGroupsFromTree();
    void fillTablesFromProject();
    bool tooDeep(int depth);
    // Sets the stream to the start of one document in memory; text in
    // UTF-16 or UTF-32 after a byte-order mark is fed to it decoded.
    void beginDocument(const QByteArray &bytes);
    bool existsInProject(const TextureSP &texture, int *identifier) const;
    bool existsInProject(const MaterialSP &material, int *identifier) const;
    bool existsInProject(const SwatchSP &swatch, int *identifier) const;

    static QColor GetColorFromAttributes(const QXmlStreamAttributes &attributes, float channelDefault);

    ProjectSP m_project;
    QHash<int, PartSP> m_parts;
    QHash<int, PartSP> m_partGroups;
    QMap<int, LightSP> m_lights;
    QMap<int, LightSP> m_lightGroups;
    QHash<int, MaterialSP> m_materials;
    QMap<int, TextureSP> m_textures;
    QMap<int, SwatchSP> m_swatches;
    QMap<int, int> m_materialRemap;
    QMap<int, int> m_textureRemap;
    QMap<int, int> m_swatchRemap;
    bool m_decalsSeen = false;
    bool m_workingLookRead = false;
    bool m_importing = false;
    // Where the filters of the file being read start in the project's list.
    int m_firstReadFilter = 0;
    // Each look read with the index of its filter in the file (-1: none).
    QVector<QPair<LookSP, int>> m_lookFilterIndexes;
};

} // namespace Solum
} // namespace Hueloom
