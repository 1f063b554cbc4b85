/*
 * Keeps a model's drawables, placement data and culling marks together and issues its draw calls.
 * Callers hold on to integer handles, while the private drawing steps work on positions, because
 * sortDrawablesByFlags() can reorder the drawables. useTransform() and useBoundingBox() tie single
 * commands to entries in tables the whole model shares, so one transform can place commands of
 * several drawables. Transform edits take effect through updateTransforms(), which belongs before
 * culling and drawing. The culling calls leave their marks in the drawables, where later draws
 * find them.
 */
#pragma once

#include "gl/Light.h"
#include "gl/TextureToken.h"

#include <QGenericMatrix>
#include <QHash>
#include <QList>
#include <QMatrix4x4>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Oberline {
namespace Zel {

// Forward declarations are enough here because the header only handles pointers to these types.
// Code that deletes through such a pointer needs the full definition, since deleting an incomplete
// type can skip its destructor.
class DrawBuffers;
class InstanceDataCollection;
class ShaderProgram;
class TextureManager;
class VertexArrayObject;

// How a draw treats face culling: keep the current state, no culling, or
// culling with counter-clockwise or clockwise front faces.
enum WindingType
{
    // The values are explicit because drawMesh() receives the winding as a plain int. The enum
    // converts to int implicitly, but an int needs a cast to come back.
    WindingKeep = 0,
    WindingNone = 1,
    WindingCounterClockwise = 2,
    WindingClockwise = 3,
};

// A GPU-resident model: drawables (draw buffers whose indirect commands each draw
// one instance, with a material-data and an object-data collection) filed in
// material groups, a transform hierarchy that places the instances, cameras,
// lights, per-command bounding boxes and culling marks. A plain value class used
// on the thread whose GL context is current.
class GPUModel
{
public:
    // These markers lie outside every index range, so isValidTransform() and isValidBoundingBox()
    // reject them. Passing one to a getter that uses at() is an out-of-range access.
    static constexpr int kInvalidTransformRef = -1;
    static constexpr int kInvalidBoundingBoxRef = -1;
    static constexpr int kInvalidCameraIndex = -1;

    // Drawable flag bits the model itself reads; the other bits are the callers'.
    static constexpr quint64 kDrawableCulledWhole = 1ull << 63;
    // The ull suffix keeps the shift in 64 bits; shifting a plain 32-bit int this far is
    // undefined.
    static constexpr quint64 kDrawableSortByDistance = 1ull << 62;
    static constexpr quint64 kDrawableDoubleSided = 1ull << 60;
    // Bit positions where small counts start inside the flags. Bit 60 is already taken, so a count
    // at bit 55 has bits 55 to 59 and can reach 31; one at bit 52 has bits 52 to 54 and can reach
    // 7. A larger count would spill into the neighbouring bits.
    static constexpr int kUVSetsShift = 55;
    static constexpr int kTangentSetsShift = 52;

    // Model feature flags.
    static constexpr quint64 kFeatureFilterSimpleDraw = 1;
    static constexpr quint64 kFeatureCulling = 2;
    static constexpr quint64 kFeatureShadowSceneBounds = 8;
    static constexpr quint64 kFeatureSimpleDraw = 16;
    // 15 is 1 + 2 + 4 + 8, so simple-draw filtering, culling and shadow scene bounds start on,
    // while kFeatureSimpleDraw (16) starts off and must be asked for.
    static constexpr quint64 kDefaultFeatureFlags = 15;

    struct Drawable
    {
        // Raw pointers: copying a Drawable, as a sort or a growing vector does, copies the
        // addresses and not the objects behind them.
        DrawBuffers *buffers = nullptr;
        InstanceDataCollection *materialData = nullptr;
        InstanceDataCollection *objectData = nullptr;
        quint64 flags = 0;
        // Travels with the drawable, so its identity survives when its position in _drawables
        // changes.
        int handle = -1;
        // This vector and the next two are indexed by command number, so they have to be long
        // enough for a command before its entry is touched; resizeCommandVectors() exists for
        // that.
        QVector<int> commandTransforms;
        QVector<int> commandBoundingBoxes;
        QVector<bool> commandCulled;
        // Has to agree with the number of true entries in commandCulled, so a mark and this count
        // change together.
        int numCulled = 0;
    };

    struct InstanceRef
    {
        // A handle and not a position, so a stored reference stays good after the drawables are
        // sorted.
        int handle = -1;
        int instance = -1;
    };

    // A physical camera placed by a transform. Zero clip distances mean the
    // model's defaults.
    struct Camera
    {
        int transform = kInvalidTransformRef;
        float horizontalAperture = 0.036f;
        float verticalAperture = 0.024f;
        float horizontalOffset = 0.0f;
        float verticalOffset = 0.0f;
        float focalLength = 0.05f;
        float orthoDistance = 0.05f;
        int projection = 0;
        float farClip = 0.0f;
        float nearClip = 0.0f;
    };

    // Minimum x, y, z, then maximum x, y, z, in the space of the command's geometry.
    struct BoundingBox
    {
        // Starts inside out so that the first point merged in sets both ends: for x = 5, min(1e20,
        // 5) and max(-1e20, 5) both give 5. A box still having min above max has taken in nothing.
        float min[3] = {1e20f, 1e20f, 1e20f};
        float max[3] = {-1e20f, -1e20f, -1e20f};
    };

    GPUModel();
    // The members include raw pointers and a delete-on-clear setting, so copying has to settle
    // which model deletes the shared objects. Declaring these operations also suppresses the
    // implicit moves: std::move on a model still copies.
    GPUModel(const GPUModel &other);
    GPUModel &operator=(const GPUModel &other);
    ~GPUModel();

    void clear();
    void setDeleteOnClear(bool deleteOnClear) { _deleteOnClear = deleteOnClear; }

    // Replaces the whole set. To switch on one feature and keep the rest, pass getFeatureFlags() |
    // bit.
    void setFeatureFlags(quint64 flags) { _featureFlags = flags; }
    quint64 getFeatureFlags() const { return _featureFlags; }
    // True only if all the requested bits are set. With the default 15, asking for 18 (2 + 16)
    // gives 15 & 18 = 2, which is not 18, so the answer is false. Asking for 0 gives true.
    bool hasFeatureFlags(quint64 bits) const { return (_featureFlags & bits) == bits; }

    // Drawables.
    int add(DrawBuffers *buffers, int materialId, InstanceDataCollection *materialData,
            InstanceDataCollection *objectData, const quint64 &flags);
    int addSimple(DrawBuffers *buffers, int materialId, InstanceDataCollection *materialData,
                  InstanceDataCollection *objectData, const quint64 &flags);
    void set(int handle, DrawBuffers *buffers, InstanceDataCollection *materialData, InstanceDataCollection *objectData,
             quint64 flags, quint64 mask);
    int numDrawables() const { return _drawables.size(); }
    bool isDrawablesEmpty() const { return _drawables.isEmpty(); }
    DrawBuffers *drawBuffers(int handle);
    const DrawBuffers *drawBuffers(int handle) const;
    InstanceDataCollection *materialData(int handle);
    const InstanceDataCollection *materialData(int handle) const;
    // Whether no material record of any drawable names a texture but this one:
    // a pass may then draw with a program that samples no maps.
    bool materialsUseNoTextureBut(const TextureToken &token);
    InstanceDataCollection *objectData(int handle);
    const InstanceDataCollection *objectData(int handle) const;

    quint64 getFlags(int handle) const;
    void setFlags(int handle, quint64 flags, quint64 mask);
    // The range form needs all four arguments. setFlags(0, 8, bits) compiles as the
    // single-drawable form, with 8 taken as the flags and bits as the mask.
    void setFlags(int first, int end, quint64 flags, quint64 mask);
    void addFlags(int handle, quint64 bits);
    void addFlags(int first, int end, quint64 bits);
    void removeFlags(int handle, quint64 bits);
    void removeFlags(int first, int end, quint64 bits);
    void sortDrawablesByFlags();
    // Static, so it can be handed to a sort as a plain function. A sort comparator must be a
    // strict ordering: two drawables with equal keys have to compare false both ways round.
    static bool flagsLessThan(const Drawable &a, const Drawable &b);
    unsigned maxUVSets() const;
    unsigned maxTangentSets() const;

    // Names and instances.
    void addMaterialName(int handle, int instance, const QString &name);
    void addObjectName(int handle, int instance, const QString &name);
    QVector<InstanceRef> materialInstances(const QString &name) const;
    QVector<InstanceRef> objectInstances(const QString &name) const;
    QStringList materialNames() const;
    QStringList objectNames() const;
    // The data is untyped, so the compiler cannot check it against the property; the caller must
    // supply at least the given number of readable bytes.
    void setMaterialProperty(const QString &materialName, const QString &propertyName, const void *data, quint64 bytes);
    void setObjectProperty(const QString &objectName, const QString &propertyName, const void *data, quint64 bytes);

    // Transforms.
    int addTransform(int parent, const QMatrix4x4 &local);
    void setLocalTransform(int t, const QMatrix4x4 &local, bool ignoreParentRotation);
    void setWorldTransform(int t, const QMatrix4x4 &world);
    // The parent must not be t or a descendant of t. With 2 under 1, putting 1 under 2 makes the
    // chain 1, 2, 1, and a walk up the parents never reaches a root.
    void setTransformParent(int t, int parent);
    void setTransformName(int t, const QString &name);
    int findTransform(const QString &name) const;
    QStringList transformNames() const;
    void setVisibility(int t, int state);
    void useTransform(int handle, int command, int t);
    bool updateTransforms();
    void updatePreviousMatrices();

    // These getters read the stored value and start no update, so a world or normal matrix can lag
    // behind an edit until updateTransforms() has run. The index must be valid, since at() checks
    // it only by a debug assertion.
    QMatrix4x4 localTransform(int t) const { return _localTransforms.at(t); }
    QMatrix4x4 worldTransform(int t) const { return _worldTransforms.at(t); }
    QMatrix3x3 normalTransform(int t) const { return _normalTransforms.at(t); }
    int transformParent(int t) const { return _transformParents.at(t); }
    bool isValidTransform(int t) const { return t >= 0 && t < _localTransforms.size(); }
    bool isTransformDirty(int t) const;
    bool isVisible(int t) const;
    bool isParentHidden(int t) const;
    bool isDescendant(int ancestor, int t) const;
    bool isTransformMirrored(int t) const { return _transformMirrored.at(t); }

    // Cameras and lights.
    int addCamera(const Camera &camera, const QString &name);
    Camera getCamera(int index) const { return _cameras.at(index); }
    bool setCamera(int index, const Camera &camera);
    int getCameraCount() const { return _cameras.size(); }
    int getCameraIndex(const QString &name) const;
    const QVector<QString> &getCameraNames() const { return _cameraNames; }
    QMatrix4x4 getCameraWorldSpaceMatrix(int index) const;
    QMatrix4x4 getCameraProjectionMatrix(int index, float aspect) const;
    void setClipPlaneDefaults(float nearClip, float farClip);

    int addLight(const Light &light, const QString &name);
    void getLight(int index, Light &light) const { light = _lights.at(index); }
    int lightCount() const { return _lights.size(); }

    void setContainsReflectedTransparency(bool contains) { _containsReflectedTransparency = contains; }
    bool containsReflectedTransparency() const { return _containsReflectedTransparency; }

    // Bounding boxes and culling.
    void loadBoundingBoxes(const BoundingBox *boxes, int count);
    BoundingBox getBoundingBox(int index) const { return _boundingBoxes.at(index); }
    void useBoundingBox(int handle, int command, int box);
    bool isValidBoundingBox(int b) const { return b >= 0 && b < _boundingBoxes.size(); }
    // Culling marks are stored in the drawables and outlast the call that made them, so marks made
    // for one view are still there when another view is handled.
    void resetCulling();
    int visibilityCull();
    int frustumCull(const QMatrix4x4 &projectionView);
    BoundingBox sceneBounds();

    // Drawing.
    bool draw(ShaderProgram *program, const quint64 &flags, const quint64 &mask, const WindingType &winding,
              bool writeStencil);
    // The draw() overloads each take a different number of arguments, so a literal 0 for a pointer
    // or a flag set cannot silently select another one.
    bool draw(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags, const quint64 &mask);
    bool draw(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags, const quint64 &mask,
              const WindingType &winding, bool writeStencil);
    bool draw(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags, const quint64 &mask,
              const WindingType &winding, const QMatrix4x4 *matrix, bool writeStencil);
    bool drawExclude(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags, const quint64 &mask,
                     const WindingType &winding, const QMatrix4x4 *matrix, const QList<int> &excludedMaterials);
    bool drawExclude(ShaderProgram *program, const quint64 &flags, const quint64 &mask, const WindingType &winding,
                     const QList<int> &excludedMaterials);
    bool drawMaterials(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags,
                       const quint64 &mask, const WindingType &winding, const QMatrix4x4 *matrix,
                       const QList<int> &includedMaterials);
    bool drawSimple(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags, const quint64 &mask);
    bool isDrawEmpty(const quint64 &flags, const quint64 &mask) const;

    // Statistics.
    quint64 memoryEstimateCPU() const;
    quint64 memoryEstimateGPU() const;
    int getTotalVerts() const;

private:
    // The binding state carried from drawable to drawable within one draw call.
    struct Bound
    {
        // Borrowed pointers, all null at the start of a draw, so the first real drawable cannot
        // match what is recorded as bound.
        InstanceDataCollection *objectData = nullptr;
        TextureManager *textureManager = nullptr;
        VertexArrayObject *vao = nullptr;
        DrawBuffers *buffers = nullptr;
    };

    bool draw(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags, const quint64 &mask,
              const WindingType &winding, const QMatrix4x4 *matrix, const QList<int> &excludedMaterials,
              const QList<int> &includedMaterials, bool writeStencil);
    // The command list comes by value, so it can be reordered, as orderByDistance() does to its
    // argument, without disturbing the caller's list. QVector shares its data until written, so an
    // unchanged copy stays cheap.
    bool drawMesh(int position, Bound &bound, ShaderProgram *program, TextureManager *textureManager, int winding,
                  const QMatrix4x4 *matrix, QVector<int> commands);
    bool drawMesh(int position, const QVector<int> *commands, Bound &bound, ShaderProgram *program,
                  TextureManager *textureManager);
    void bindForBatch(const Drawable &drawable, Bound &bound, ShaderProgram *program, TextureManager *textureManager);
    void unbindAfterDraw(Bound &bound, ShaderProgram *program);
    void orderByDistance(const Drawable &drawable, const QMatrix4x4 &matrix, QVector<int> &commands) const;

    QMatrix4x4 updateTransform(int t);
    // The drawable a transform user names, wherever a sort has moved it.
    Drawable *userDrawable(quint64 user);
    void deleteDrawableObjects(Drawable &drawable);
    void resizeCommandVectors(Drawable &drawable);
    bool changeFlags(int handle, quint64 flags);
    void cull(Drawable &drawable, int command, int &culled);

    quint64 _featureFlags = kDefaultFeatureFlags;
    QVector<Drawable> _drawables;
    // Leads from a handle to the drawable's current position, so it has to be brought up to date
    // whenever _drawables is reordered.
    QVector<int> _handles;
    // QHash iterates in no defined order, so the order of the groups must not be relied on where
    // the draw order between materials matters.
    QHash<int, QVector<int>> _materialGroups;
    QHash<QString, QVector<InstanceRef>> _materialInstances;
    QHash<QString, QVector<InstanceRef>> _objectInstances;
    bool _deleteOnClear = true;
    bool _drawablesUnsorted = false;

    QVector<QMatrix4x4> _localTransforms;
    QVector<bool> _ignoreParentRotation;
    QVector<QMatrix4x4> _worldTransforms;
    // Normals need their own matrix under uneven scale: scaling by (2, 1, 1) turns the normal (1,
    // 1, 0) into the direction (0.5, 1, 0), not (2, 1, 0).
    QVector<QMatrix3x3> _normalTransforms;
    QVector<int> _transformParents;
    // A mirroring transform, such as a scale of (-1, 1, 1), turns counter-clockwise triangles
    // clockwise, which swaps front and back faces for culling.
    QVector<bool> _transformMirrored;
    QVector<bool> _transformDirty;
    QVector<int> _transformVisibility;
    bool _transformsChanged = false;
    QHash<QString, int> _transformNames;
    // The reverse of commandTransforms: from a transform to the drawables it places, so a change
    // need not search them all.
    QVector<QVector<quint64>> _transformUsers;

    QVector<Camera> _cameras;
    QVector<QString> _cameraNames;
    QVector<Light> _lights;
    QVector<QString> _lightNames;

    QVector<BoundingBox> _boundingBoxes;
    BoundingBox _sceneBounds;
    // Starts true because _sceneBounds is still the inside-out empty box and must be computed
    // before its first use.
    bool _boundsDirty = true;

    bool _containsReflectedTransparency = false;
    // Stand in for a camera's zero clip distances, so a default Camera gets 0.1 and 200. A
    // perspective near distance must stay above zero for depth to be usable.
    float _defaultNearClip = 0.1f;
    float _defaultFarClip = 200.0f;
};

} // namespace Zel
} // namespace Oberline
