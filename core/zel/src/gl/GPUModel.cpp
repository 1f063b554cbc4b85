/*
 * Keeps a list of drawables, which pair geometry buffers with optional material and object data,
 * and renders those whose flags match a filter. Callers hold handles; _handles maps a handle to
 * the drawable's current position, which changes when sortDrawablesByFlags() runs, while
 * _materialGroups lists positions by material id. The draw overloads end in one loop over these
 * groups, which passes a Bound record along so that state shared by consecutive drawables need not
 * be bound again. drawMesh() selects and orders the commands of a drawable, using its transforms
 * for visibility and mirroring. drawSimple() is a shorter route without those steps.
 */
#include "gl/GPUModel.h"

#include "gl/DrawBuffers.h"
#include "gl/GLFunctions.h"
#include "gl/InstanceDataCollection.h"
#include "gl/ShaderProgram.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"

#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Oberline {
namespace Zel {

namespace {

// Not among the engine's shared entry points; GL 1.0 and 3.1 functions that
// every context of this process resolves alike.
using PrimitiveRestartIndexFunction = void (*)(GLuint);
using StencilFuncFunction = void (*)(GLenum, GLint, GLuint);
using StencilOpFunction = void (*)(GLenum, GLenum, GLenum);
using StencilMaskFunction = void (*)(GLuint);

// The result can be null, so callers test the pointer before they use it.
template <typename F>
F resolved(const char *name)
{
    return reinterpret_cast<F>(zgl::resolveGLFunction(name));
}

// Primitive restart is context state: every context that draws needs it, not
// just the one current at the first draw of the process.
void enablePrimitiveRestart()
{
    // The lookup happens once per process, while the enable and the index below are set on each
    // call.
    static const auto restartIndex = resolved<PrimitiveRestartIndexFunction>("glPrimitiveRestartIndex");
    zgl::glEnable(GL_PRIMITIVE_RESTART);
    if (restartIndex)
        restartIndex(0xFFFFFFFFu);
}

// WindingKeep falls to the default branch and changes no GL state. Which side is culled
// (glCullFace) is not set here.
void applyWinding(int winding)
{
    switch (winding) {
    case WindingNone:
        zgl::glDisable(GL_CULL_FACE);
        break;
    case WindingCounterClockwise:
        zgl::glEnable(GL_CULL_FACE);
        zgl::glFrontFace(GL_CCW);
        break;
    case WindingClockwise:
        zgl::glEnable(GL_CULL_FACE);
        zgl::glFrontFace(GL_CW);
        break;
    default:
        break;
    }
}

int commandCount(const GPUModel::Drawable &drawable)
{
    // commandTransforms stands for the three per-command vectors, which resizeCommandVectors()
    // keeps at one length.
    return drawable.commandTransforms.size();
}

} // namespace

GPUModel::GPUModel() = default;

GPUModel::GPUModel(const GPUModel &other) = default;

GPUModel &GPUModel::operator=(const GPUModel &other) = default;

// Whether the drawables' objects are deleted along with the model depends on _deleteOnClear.
GPUModel::~GPUModel()
{
    clear();
}

// Deleting null does nothing, so a drawable may lack some of the three objects. The pointers are
// reset so that a second call cannot delete the same objects again.
void GPUModel::deleteDrawableObjects(Drawable &drawable)
{
    delete drawable.buffers;
    delete drawable.materialData;
    delete drawable.objectData;
    drawable.buffers = nullptr;
    drawable.materialData = nullptr;
    drawable.objectData = nullptr;
}

// Without _deleteOnClear the buffers and instance data stay alive and are left to their owner.
// Handles given out earlier are void afterwards, and numbering starts again at 0.
void GPUModel::clear()
{
    if (_deleteOnClear) {
        for (Drawable &drawable : _drawables)
            deleteDrawableObjects(drawable);
    }
    _materialGroups.clear();
    _drawables.clear();
    _handles.clear();
    _materialInstances.clear();
    _objectInstances.clear();
    _drawablesUnsorted = false;

    _localTransforms.clear();
    _ignoreParentRotation.clear();
    _worldTransforms.clear();
    _normalTransforms.clear();
    _transformParents.clear();
    _transformMirrored.clear();
    _transformDirty.clear();
    _transformVisibility.clear();
    _transformsChanged = false;
    _transformNames.clear();
    _transformUsers.clear();

    _boundsDirty = true;
}

// Brings the three per-command vectors to the number of draw commands in the buffers; without
// buffers that is 0. Surviving entries keep their transform, box and culled state, and new ones
// start without transform or box and not culled.
void GPUModel::resizeCommandVectors(Drawable &drawable)
{
    const int n = drawable.buffers ? qMax(0, drawable.buffers->numDrawCommands()) : 0;
    const int old = drawable.commandTransforms.size();
    drawable.commandTransforms.resize(n);
    drawable.commandBoundingBoxes.resize(n);
    drawable.commandCulled.resize(n);
    for (int i = old; i < n; ++i) {
        drawable.commandTransforms[i] = kInvalidTransformRef;
        drawable.commandBoundingBoxes[i] = kInvalidBoundingBoxRef;
        drawable.commandCulled[i] = false;
    }
    // Growing adds entries that are not culled, so the count stays right, but shrinking may cut
    // off culled ones. With commands 1 and 4 culled, going from 5 to 3 commands lowers numCulled
    // from 2 to 1.
    if (n < old)
        drawable.numCulled = int(std::count(drawable.commandCulled.cbegin(), drawable.commandCulled.cend(), true));
}

// Returns a handle that stays valid when sorting moves the drawable, until clear() is called.
int GPUModel::add(DrawBuffers *buffers, int materialId, InstanceDataCollection *materialData,
                  InstanceDataCollection *objectData, const quint64 &flags)
{
    // Read before the append, to compare with the new flags below. After flags 1 and 3, adding 5
    // keeps the list in order, while adding 2 marks it as unsorted.
    const quint64 previousFlags = _drawables.isEmpty() ? 0 : _drawables.constLast().flags;
    const int handle = _handles.size();
    const int position = _drawables.size();

    Drawable drawable;
    drawable.buffers = buffers;
    drawable.materialData = materialData;
    drawable.objectData = objectData;
    drawable.flags = flags;
    drawable.handle = handle;
    resizeCommandVectors(drawable);
    drawable.numCulled = 0;
    _drawables.append(drawable);

    _handles.append(position);
    _materialGroups[materialId].append(position);

    _boundsDirty = true;
    if (flags < previousFlags)
        _drawablesUnsorted = true;
    return handle;
}

// The material id is ignored and the drawable goes into group 0. No per-command entries are
// created, so commandCount() is 0 and the full draw loop has no commands to render for it;
// drawSimple() does without them.
int GPUModel::addSimple(DrawBuffers *buffers, int, InstanceDataCollection *materialData,
                        InstanceDataCollection *objectData, const quint64 &flags)
{
    const int handle = _handles.size();
    const int position = _drawables.size();

    Drawable drawable;
    drawable.buffers = buffers;
    drawable.materialData = materialData;
    drawable.objectData = objectData;
    drawable.flags = flags;
    drawable.handle = handle;
    _drawables.append(drawable);

    _handles.append(position);
    _materialGroups[0].append(position);
    return handle;
}

// Exchanges the contents of a drawable; its handle and material group stay the same. With
// _deleteOnClear the model owns the old objects and deletes them first, so the new ones must be
// different objects.
void GPUModel::set(int handle, DrawBuffers *buffers, InstanceDataCollection *materialData,
                   InstanceDataCollection *objectData, quint64 flags, quint64 mask)
{
    Drawable &drawable = _drawables[_handles.at(handle)];
    if (_deleteOnClear)
        deleteDrawableObjects(drawable);
    drawable.buffers = buffers;
    drawable.materialData = materialData;
    drawable.objectData = objectData;
    // Bits inside mask come from flags, the others from the old value. Old 0b1100 with mask 0b0110
    // and flags 0b0010 gives 0b1000 | 0b0010 = 0b1010.
    const quint64 newFlags = (drawable.flags & ~mask) | (flags & mask);
    const bool changed = newFlags != drawable.flags;
    drawable.flags = newFlags;
    resizeCommandVectors(drawable);
    _boundsDirty = true;
    if (changed)
        _drawablesUnsorted = true;
}

// The handle must come from add() or addSimple(). It is looked up in _handles because sorting
// moves the drawables, and the result is null if the drawable has no buffers.
DrawBuffers *GPUModel::drawBuffers(int handle)
{
    return _drawables[_handles.at(handle)].buffers;
}

const DrawBuffers *GPUModel::drawBuffers(int handle) const
{
    return _drawables.at(_handles.at(handle)).buffers;
}

InstanceDataCollection *GPUModel::materialData(int handle)
{
    return _drawables[_handles.at(handle)].materialData;
}

const InstanceDataCollection *GPUModel::materialData(int handle) const
{
    return _drawables.at(_handles.at(handle)).materialData;
}

// Drawables without material data or without textures do not count against the answer, so an empty
// model gives true.
bool GPUModel::materialsUseNoTextureBut(const TextureToken &token)
{
    for (const Drawable &drawable : qAsConst(_drawables)) {
        if (!drawable.materialData)
            continue;
        for (const TextureToken &used : drawable.materialData->textureTokens())
            if (used != token)
                return false;
    }
    return true;
}

InstanceDataCollection *GPUModel::objectData(int handle)
{
    return _drawables[_handles.at(handle)].objectData;
}

const InstanceDataCollection *GPUModel::objectData(int handle) const
{
    return _drawables.at(_handles.at(handle)).objectData;
}

quint64 GPUModel::getFlags(int handle) const
{
    return _drawables.at(_handles.at(handle)).flags;
}

// Returns whether the flags changed. Writing the same value leaves _drawablesUnsorted alone and so
// avoids a needless sort.
bool GPUModel::changeFlags(int handle, quint64 flags)
{
    Drawable &drawable = _drawables[_handles.at(handle)];
    if (drawable.flags == flags)
        return false;
    drawable.flags = flags;
    _drawablesUnsorted = true;
    return true;
}

// Replaces just the bits in mask, by the same formula as set().
void GPUModel::setFlags(int handle, quint64 flags, quint64 mask)
{
    changeFlags(handle, (getFlags(handle) & ~mask) | (flags & mask));
}

// The range is half open: first 2 and end 5 cover the handles 2, 3 and 4.
void GPUModel::setFlags(int first, int end, quint64 flags, quint64 mask)
{
    for (int handle = first; handle < end; ++handle)
        setFlags(handle, flags, mask);
}

void GPUModel::addFlags(int handle, quint64 bits)
{
    changeFlags(handle, getFlags(handle) | bits);
}

void GPUModel::addFlags(int first, int end, quint64 bits)
{
    for (int handle = first; handle < end; ++handle)
        addFlags(handle, bits);
}

void GPUModel::removeFlags(int handle, quint64 bits)
{
    changeFlags(handle, getFlags(handle) & ~bits);
}

void GPUModel::removeFlags(int first, int end, quint64 bits)
{
    for (int handle = first; handle < end; ++handle)
        removeFlags(handle, bits);
}

bool GPUModel::flagsLessThan(const Drawable &a, const Drawable &b)
{
    return a.flags < b.flags;
}

// Puts the drawables in ascending order of their flags and repairs the two tables that store
// positions. The draw functions do not call it, so a caller that relies on the order has to.
void GPUModel::sortDrawablesByFlags()
{
    if (!_drawablesUnsorted)
        return;
    // Groups recorded positions; remember them as handles so that each group
    // still names its own drawables once they have moved.
    QHash<int, QVector<int>> groupHandles;
    for (auto it = _materialGroups.cbegin(); it != _materialGroups.cend(); ++it) {
        QVector<int> handles;
        handles.reserve(it.value().size());
        // -1 marks a position outside the list; such an entry is left as it is further down.
        for (int position : it.value())
            handles.append(position >= 0 && position < _drawables.size() ? _drawables.at(position).handle : -1);
        groupHandles.insert(it.key(), handles);
    }

    // Stable, so drawables with equal flags keep their relative order.
    std::stable_sort(_drawables.begin(), _drawables.end(), &GPUModel::flagsLessThan);
    // A drawable carries its own handle, which is enough to rebuild the handle table.
    for (int position = 0; position < _drawables.size(); ++position)
        _handles[_drawables.at(position).handle] = position;

    for (auto it = groupHandles.cbegin(); it != groupHandles.cend(); ++it) {
        // Positions are rewritten in place, so a group keeps its own order. If handles 0 and 1
        // have flags 3 and 1, the sort swaps them; a group that held position 0 now holds 1 and
        // still means handle 0.
        QVector<int> &positions = _materialGroups[it.key()];
        for (int i = 0; i < positions.size(); ++i) {
            const int handle = it.value().at(i);
            if (handle >= 0)
                positions[i] = _handles.at(handle);
        }
    }
    _drawablesUnsorted = false;
}

// The count is a three-bit field inside the flags, so the result lies between 0 and 7. A model
// without drawables gives 0.
unsigned GPUModel::maxUVSets() const
{
    unsigned most = 0;
    for (const Drawable &drawable : _drawables)
        most = qMax(most, unsigned((drawable.flags >> kUVSetsShift) & 7u));
    return most;
}

// Works like maxUVSets(), on another three-bit field of the flags.
unsigned GPUModel::maxTangentSets() const
{
    unsigned most = 0;
    for (const Drawable &drawable : _drawables)
        most = qMax(most, unsigned((drawable.flags >> kTangentSetsShift) & 7u));
    return most;
}

// One name may stand for several instances in several drawables. Pairs are appended without a
// check for duplicates or for a valid handle.
void GPUModel::addMaterialName(int handle, int instance, const QString &name)
{
    _materialInstances[name].append(InstanceRef{handle, instance});
}

void GPUModel::addObjectName(int handle, int instance, const QString &name)
{
    _objectInstances[name].append(InstanceRef{handle, instance});
}

// An unknown name gives an empty list.
QVector<GPUModel::InstanceRef> GPUModel::materialInstances(const QString &name) const
{
    return _materialInstances.value(name);
}

QVector<GPUModel::InstanceRef> GPUModel::objectInstances(const QString &name) const
{
    return _objectInstances.value(name);
}

// QHash guarantees no order, so callers that need a fixed one have to sort the list.
QStringList GPUModel::materialNames() const
{
    return _materialInstances.keys();
}

QStringList GPUModel::objectNames() const
{
    return _objectInstances.keys();
}

// Writes the value into the instances registered under the name. An unknown name has no effect,
// and drawables without material data are skipped.
void GPUModel::setMaterialProperty(const QString &materialName, const QString &propertyName, const void *data,
                                   quint64 bytes)
{
    const QVector<InstanceRef> refs = _materialInstances.value(materialName);
    for (const InstanceRef &ref : refs) {
        // Handles are stored unchecked by addMaterialName(), so the range is tested here.
        if (ref.handle < 0 || ref.handle >= _handles.size())
            continue;
        if (InstanceDataCollection *collection = _drawables[_handles.at(ref.handle)].materialData)
            collection->set(ref.instance, propertyName, data, bytes);
    }
}

void GPUModel::setObjectProperty(const QString &objectName, const QString &propertyName, const void *data,
                                 quint64 bytes)
{
    const QVector<InstanceRef> refs = _objectInstances.value(objectName);
    for (const InstanceRef &ref : refs) {
        if (ref.handle < 0 || ref.handle >= _handles.size())
            continue;
        if (InstanceDataCollection *collection = _drawables[_handles.at(ref.handle)].objectData)
            collection->set(ref.instance, propertyName, data, bytes);
    }
}

// A transform counts as dirty when it or one of its ancestors is marked. An index outside the
// table ends the walk, and the answer is then false.
bool GPUModel::isTransformDirty(int t) const
{
    // Bounded by the table size, so a parent loop cannot hang the walk.
    for (int steps = 0; t >= 0 && t < _transformDirty.size() && steps <= _transformDirty.size(); ++steps) {
        if (_transformDirty.at(t))
            return true;
        t = _transformParents.at(t);
    }
    return false;
}

// Looks for state 3, which hides a transform together with its descendants. The walk starts at t
// itself, so a caller interested in the ancestors has to pass the parent.
bool GPUModel::isParentHidden(int t) const
{
    for (int steps = 0; t >= 0 && t < _transformVisibility.size() && steps <= _transformVisibility.size(); ++steps) {
        if (_transformVisibility.at(t) == 3)
            return true;
        t = _transformParents.at(t);
    }
    return false;
}

// States 2 and 3 both hide the transform itself, but just 3 reaches its descendants: a parent in
// state 2 does not hide its child, a parent in state 3 does. t must be a valid index, as it is not
// checked here.
bool GPUModel::isVisible(int t) const
{
    const int state = _transformVisibility.at(t);
    if (state == 2 || state == 3)
        return false;
    const int parent = _transformParents.at(t);
    if (!isValidTransform(parent))
        return true;
    if (_transformVisibility.at(parent) == 3 || isParentHidden(_transformParents.at(parent)))
        return false;
    return true;
}

// A transform counts as its own descendant, so isDescendant(4, 4) is true when 4 is in the table.
// The step bound ends the walk if the parents form a loop.
bool GPUModel::isDescendant(int ancestor, int t) const
{
    for (int steps = 0; t >= 0 && t < _transformParents.size() && steps <= _transformParents.size(); ++steps) {
        if (t == ancestor)
            return true;
        t = _transformParents.at(t);
    }
    return false;
}

// Uses the shared texture manager and passes no matrix, so commands are not sorted by distance.
bool GPUModel::draw(ShaderProgram *program, const quint64 &flags, const quint64 &mask, const WindingType &winding,
                    bool writeStencil)
{
    return draw(program, &TextureManager::Instance(), flags, mask, winding, nullptr, QList<int>(), QList<int>(),
                writeStencil);
}

// With WindingKeep the full loop touches culling just for double-sided drawables, and switches it
// off at the end.
bool GPUModel::draw(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags, const quint64 &mask)
{
    return draw(program, textureManager, flags, mask, WindingKeep, nullptr, QList<int>(), QList<int>(), false);
}

bool GPUModel::draw(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags, const quint64 &mask,
                    const WindingType &winding, bool writeStencil)
{
    return draw(program, textureManager, flags, mask, winding, nullptr, QList<int>(), QList<int>(), writeStencil);
}

bool GPUModel::draw(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags, const quint64 &mask,
                    const WindingType &winding, const QMatrix4x4 *matrix, bool writeStencil)
{
    return draw(program, textureManager, flags, mask, winding, matrix, QList<int>(), QList<int>(), writeStencil);
}

bool GPUModel::drawExclude(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags,
                           const quint64 &mask, const WindingType &winding, const QMatrix4x4 *matrix,
                           const QList<int> &excludedMaterials)
{
    return draw(program, textureManager, flags, mask, winding, matrix, excludedMaterials, QList<int>(), false);
}

bool GPUModel::drawExclude(ShaderProgram *program, const quint64 &flags, const quint64 &mask,
                           const WindingType &winding, const QList<int> &excludedMaterials)
{
    return draw(program, &TextureManager::Instance(), flags, mask, winding, nullptr, excludedMaterials, QList<int>(),
                false);
}

// An empty includedMaterials does not mean nothing is drawn: draw() then takes all groups.
bool GPUModel::drawMaterials(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags,
                             const quint64 &mask, const WindingType &winding, const QMatrix4x4 *matrix,
                             const QList<int> &includedMaterials)
{
    return draw(program, textureManager, flags, mask, winding, matrix, QList<int>(), includedMaterials, false);
}

bool GPUModel::draw(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags, const quint64 &mask,
                    const WindingType &winding, const QMatrix4x4 *matrix, const QList<int> &excludedMaterials,
                    const QList<int> &includedMaterials, bool writeStencil)
{
    // The simple route takes no winding, matrix, material lists or stencil request, so these have
    // no effect there.
    if (hasFeatureFlags(kFeatureSimpleDraw))
        return drawSimple(program, textureManager, flags, mask);

    static const auto stencilFunc = resolved<StencilFuncFunction>("glStencilFunc");
    static const auto stencilOp = resolved<StencilOpFunction>("glStencilOp");
    static const auto stencilMask = resolved<StencilMaskFunction>("glStencilMask");
    // If one of the three functions is missing, drawing goes on without stencil output.
    const bool stencil = writeStencil && stencilFunc && stencilOp && stencilMask;
    bool stencilWasEnabled = false;
    if (stencil) {
        // Remembered so that the stencil test is switched off at the end just when it was off
        // before.
        stencilWasEnabled = zgl::glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
        zgl::glEnable(GL_STENCIL_TEST);
        // The reference value is written where a fragment passes both the stencil and the depth
        // test.
        stencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        stencilMask(0xFF);
    }

    const QList<int> groups = includedMaterials.isEmpty() ? _materialGroups.keys() : includedMaterials;
    enablePrimitiveRestart();

    Bound bound;
    int currentWinding = WindingKeep;
    bool result = true;
    // With flags 0b0001 and mask 0b0011, a drawable flagged 0b0101 matches because its masked bits
    // are 0b0001, and one flagged 0b0111 does not. A mask of 0 matches every drawable.
    const quint64 wanted = flags & mask;
    for (int id : groups) {
        if (excludedMaterials.contains(id))
            continue;
        const auto group = _materialGroups.constFind(id);
        if (group == _materialGroups.constEnd())
            continue;
        const QVector<int> positions = group.value();
        bool stencilSet = false;
        for (int position : positions) {
            if (position < 0 || position >= _drawables.size())
                continue;
            const Drawable &drawable = _drawables.at(position);
            const int n = commandCount(drawable);
            // The second test drops drawables whose commands are all culled, and also those
            // without commands, since 0 >= 0 holds.
            if ((drawable.flags & mask) != wanted || drawable.numCulled >= n)
                continue;
            // Double-sided drawables turn culling off whatever winding was asked for. GL is called
            // just when the result differs from that of the drawable before.
            const int effective = (drawable.flags & kDrawableDoubleSided) ? int(WindingNone) : int(winding);
            if (effective != currentWinding) {
                applyWinding(effective);
                currentWinding = effective;
            }
            if (stencil && !stencilSet) {
                // Material ids 0 to 254 are written as 1 to 255, so in a buffer cleared to 0 the
                // value 0 still means that no material was drawn there. Set once per group, as its
                // drawables share the id.
                stencilFunc(GL_ALWAYS, id + 1, 0xFF);
                stencilSet = true;
            }
            result = drawMesh(position, bound, program, textureManager, effective, matrix, QVector<int>());
        }
    }

    // Material data was already unbound after each batch. Texture manager, object data and buffers
    // stay bound between drawables and are released here.
    if (bound.textureManager)
        bound.textureManager->unbind(program);
    if (bound.objectData)
        bound.objectData->unbind(program, textureManager);
    if (stencil && !stencilWasEnabled)
        zgl::glDisable(GL_STENCIL_TEST);
    if (bound.buffers)
        bound.buffers->unbind();
    // Culling is off on return, whatever it was before the call.
    zgl::glDisable(GL_CULL_FACE);
    return result;
}

// Reorders commands by ascending distance from a reference point, derived from matrix, to the
// bounding box of each command.
void GPUModel::orderByDistance(const Drawable &drawable, const QMatrix4x4 &matrix, QVector<int> &commands) const
{
    const QVector3D reference = -matrix.inverted().column(3).toVector3D();
    QVector<std::pair<float, int>> keyed;
    keyed.reserve(commands.size());
    for (int command : commands) {
        const int box = drawable.commandBoundingBoxes.value(command, kInvalidBoundingBoxRef);
        const int t = drawable.commandTransforms.value(command, kInvalidTransformRef);
        // A command without a valid box or transform keeps this large key and so comes after those
        // with ordinary distances.
        float key = 1e30f;
        if (isValidBoundingBox(box) && isValidTransform(t)) {
            // The point is brought into the transform's own space, where the box is given, so the
            // distance is in local units and a scaled transform changes it.
            const QVector3D q = _worldTransforms.at(t).inverted().map(reference);
            const BoundingBox &b = _boundingBoxes.at(box);
            // Clamping gives the point of the box nearest to q. For a box from 0 to 1 on each axis
            // and q = (3, 0.5, 0.5) that is (1, 0.5, 0.5) and the key is 2; a point inside the box
            // gets 0.
            const QVector3D clamped(qBound(b.min[0], q.x(), b.max[0]), qBound(b.min[1], q.y(), b.max[1]),
                                    qBound(b.min[2], q.z(), b.max[2]));
            key = (q - clamped).length();
        }
        keyed.append({key, command});
    }
    // A strict weak order even for NaN keys (from NaN transforms): numbers
    // first, NaN last, equal keys by command number.
    std::sort(keyed.begin(), keyed.end(), [](const std::pair<float, int> &a, const std::pair<float, int> &b) {
        const bool aNaN = std::isnan(a.first);
        const bool bNaN = std::isnan(b.first);
        // When just one of the keys is NaN, a goes first exactly if b is the NaN one.
        if (aNaN != bNaN)
            return bNaN;
        if (!aNaN && a.first != b.first)
            return a.first < b.first;
        return a.second < b.second;
    });
    // The batch is rewritten from the sorted pairs, not from where the commands stood.
    for (int i = 0; i < keyed.size(); ++i)
        commands[i] = keyed.at(i).second;
}

// Draws one drawable in up to two batches. An empty commands list makes it collect the commands
// itself; a filled one is taken as already chosen. That is why the recursive call for the second
// batch does not filter again and ends after one level.
bool GPUModel::drawMesh(int position, Bound &bound, ShaderProgram *program, TextureManager *textureManager, int winding,
                        const QMatrix4x4 *matrix, QVector<int> commands)
{
    const Drawable &drawable = _drawables.at(position);
    QVector<int> second;
    if (commands.isEmpty()) {
        const int n = commandCount(drawable);
        commands.reserve(n);
        for (int j = 0; j < n; ++j) {
            const int t = drawable.commandTransforms.at(j);
            // A command without a valid transform counts as visible and not mirrored.
            const bool placed = isValidTransform(t);
            if ((placed && !isVisible(t)) || drawable.commandCulled.at(j))
                continue;
            if (winding == WindingCounterClockwise || winding == WindingClockwise) {
                // Mirroring reverses the order in which a triangle's corners appear, so mirrored
                // commands need the opposite front face and a batch of their own. With
                // WindingCounterClockwise and command 2 of 0 to 3 mirrored, commands becomes 0, 1,
                // 3 and second becomes 2.
                const int orientation
                    = (placed && _transformMirrored.at(t)) ? int(WindingClockwise) : int(WindingCounterClockwise);
                (orientation == winding ? commands : second).append(j);
            } else {
                commands.append(j);
            }
        }
    }
    // Without a matrix the commands stay in index order. The second batch is sorted in its own
    // call, so the order holds within a batch but not across both.
    if ((drawable.flags & kDrawableSortByDistance) && matrix)
        orderByDistance(drawable, *matrix, commands);

    bool result = drawMesh(position, &commands, bound, program, textureManager);
    if (result && !second.isEmpty()) {
        // Flipped for this batch and set back afterwards, because draw() takes the winding as
        // still applied and does not set it again for the next drawable.
        zgl::glFrontFace(winding == WindingClockwise ? GL_CCW : GL_CW);
        result = drawMesh(position, bound, program, textureManager, winding, matrix, second);
        zgl::glFrontFace(winding == WindingClockwise ? GL_CW : GL_CCW);
    }
    return result;
}

// Binds what this drawable needs and bound does not have yet. Material data is bound for each
// batch and unbound by the caller after drawing; object data, texture manager and buffers stay
// bound until a drawable needs others or the pass ends.
void GPUModel::bindForBatch(const Drawable &drawable, Bound &bound, ShaderProgram *program,
                            TextureManager *textureManager)
{
    bool rebindManager = textureManager != bound.textureManager;
    if (drawable.materialData) {
        drawable.materialData->bind(program, textureManager);
        rebindManager = true;
    }
    if (drawable.objectData != bound.objectData) {
        if (bound.objectData)
            bound.objectData->unbind(program, textureManager);
        bound.objectData = drawable.objectData;
        if (bound.objectData) {
            bound.objectData->bind(program, textureManager);
            rebindManager = true;
        }
    }
    // The manager is bound after the instance data, whose bind() calls receive it, and is bound
    // anew after them even when it is the same manager.
    if (rebindManager) {
        if (bound.textureManager)
            bound.textureManager->unbind(program);
        bound.textureManager = textureManager;
        if (textureManager)
            textureManager->bind(program);
    }
    if (drawable.buffers && drawable.buffers != bound.buffers && drawable.buffers->rebind(bound.buffers))
        bound.buffers = drawable.buffers;
}

// Issues one batch with the commands already chosen by the other overload.
bool GPUModel::drawMesh(int position, const QVector<int> *commands, Bound &bound, ShaderProgram *program,
                        TextureManager *textureManager)
{
    const Drawable &drawable = _drawables.at(position);
    bindForBatch(drawable, bound, program, textureManager);
    bool result = true;
    // A drawable without buffers draws nothing and still counts as a success.
    if (bound.buffers && drawable.buffers) {
        VertexArrayObject *vao = bound.buffers->VAO().data();
        // Attribute arrays are enabled again just when the vertex array changes. This relies on
        // the program staying the same for as long as bound is in use.
        if (vao != bound.vao) {
            bound.vao = vao;
            if (vao)
                vao->enableShaderProgramArrays(program);
        }
        result = bound.buffers->draw(program, commands);
    }
    // Matches the bind() in bindForBatch(), which does not record material data in bound.
    if (drawable.materialData)
        drawable.materialData->unbind(program, textureManager);
    return result;
}

// Passes a null command list for each drawable, so transform visibility, per-command culling,
// winding and distance order play no part. One failed draw makes the result false, but the
// remaining drawables are still drawn.
bool GPUModel::drawSimple(ShaderProgram *program, TextureManager *textureManager, const quint64 &flags,
                          const quint64 &mask)
{
    enablePrimitiveRestart();
    // Without this feature flag, flags and mask are ignored here.
    const bool filtered = hasFeatureFlags(kFeatureFilterSimpleDraw);
    const quint64 wanted = flags & mask;
    Bound bound;
    bool result = true;
    for (auto group = _materialGroups.cbegin(); group != _materialGroups.cend(); ++group) {
        const QVector<int> positions = group.value();
        for (int position : positions) {
            if (position < 0 || position >= _drawables.size())
                continue;
            const Drawable &drawable = _drawables.at(position);
            if (filtered && (drawable.flags & mask) != wanted)
                continue;
            bindForBatch(drawable, bound, program, textureManager);
            if (bound.buffers && drawable.buffers) {
                VertexArrayObject *vao = bound.buffers->VAO().data();
                if (vao != bound.vao) {
                    bound.vao = vao;
                    if (vao)
                        vao->enableShaderProgramArrays(program);
                }
                if (!bound.buffers->draw(program, nullptr))
                    result = false;
            }
            if (drawable.materialData)
                drawable.materialData->unbind(program, textureManager);
        }
    }
    if (bound.textureManager)
        bound.textureManager->unbind(program);
    if (bound.objectData)
        bound.objectData->unbind(program, textureManager);
    if (bound.buffers)
        bound.buffers->unbind();
    return result;
}

// Tells whether the filter leaves nothing to draw. Culled commands count just with
// kFeatureCulling, and hidden transforms are not looked at, so false does not promise that draw()
// will show something.
bool GPUModel::isDrawEmpty(const quint64 &flags, const quint64 &mask) const
{
    const bool culling = hasFeatureFlags(kFeatureCulling);
    const quint64 wanted = flags & mask;
    for (const Drawable &drawable : _drawables) {
        if ((drawable.flags & mask) != wanted)
            continue;
        if (culling && drawable.numCulled >= drawable.commandTransforms.size())
            continue;
        return false;
    }
    return true;
}

// A rough figure: an object used by several drawables is counted once for each of them.
quint64 GPUModel::memoryEstimateCPU() const
{
    quint64 bytes = sizeof(GPUModel);
    for (const Drawable &drawable : _drawables) {
        bytes += sizeof(Drawable);
        bytes += drawable.buffers ? drawable.buffers->memoryEstimateCPU() : 0;
        bytes += drawable.materialData ? drawable.materialData->memoryEstimateCPU() : 0;
        bytes += drawable.objectData ? drawable.objectData->memoryEstimateCPU() : 0;
    }
    bytes += sizeof(int) * quint64(_handles.size());
    for (const QHash<QString, QVector<InstanceRef>> *names : {&_materialInstances, &_objectInstances}) {
        for (auto it = names->cbegin(); it != names->cend(); ++it)
            bytes += quint64(it.key().size()) + sizeof(InstanceRef) * quint64(it.value().size());
    }
    // The transform tables are taken to be as long as _localTransforms, so one length serves for
    // the whole sum.
    const quint64 transforms = quint64(_localTransforms.size());
    bytes += transforms * (2 * sizeof(QMatrix4x4) + sizeof(QMatrix3x3) + sizeof(int) + sizeof(bool));
    for (auto it = _transformNames.cbegin(); it != _transformNames.cend(); ++it)
        bytes += quint64(it.key().size()) + sizeof(int) + sizeof(QString);
    for (const QVector<quint64> &users : _transformUsers)
        bytes += sizeof(quint64) * quint64(users.size()) + sizeof(QVector<quint64>);
    return bytes;
}

// As in memoryEstimateCPU(), shared objects are counted for each drawable that uses them.
quint64 GPUModel::memoryEstimateGPU() const
{
    quint64 bytes = 0;
    for (const Drawable &drawable : _drawables) {
        bytes += drawable.buffers ? drawable.buffers->memoryEstimateGPU() : 0;
        bytes += drawable.materialData ? drawable.materialData->memoryEstimateGPU() : 0;
        bytes += drawable.objectData ? drawable.objectData->memoryEstimateGPU() : 0;
    }
    return bytes;
}

// Drawables without buffers add nothing, and buffers used by several drawables are counted for
// each.
int GPUModel::getTotalVerts() const
{
    int total = 0;
    for (const Drawable &drawable : _drawables)
        total += drawable.buffers ? drawable.buffers->numVerts() : 0;
    return total;
}

} // namespace Zel
} // namespace Oberline
