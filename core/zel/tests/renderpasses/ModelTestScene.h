#pragma once

// GPU models for the model-drawing pass tests: the two instance-data plans the
// model library registers, indexed bundles of quads and cubes, and a one-drawable
// model with an OBJ-style material.
#include "RenderPassTestSupport.h"
#include "UnitCube.h"

#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/GPUModel.h"
#include "gl/InstanceData.h"
#include "gl/InstanceDataCollection.h"
#include "gl/InstanceDataPlan.h"
#include "gl/InstanceDataRegistry.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"

#include <QMatrix4x4>
#include <QVector3D>

namespace ModelTestScene {

using namespace Oberline::Zel;

// The layouts the model library registers under these names.
inline void registerModelPlans()
{
    InstanceDataRegistry &registry = InstanceDataRegistry::Instance();
    static bool done = false;
    if (done)
        return;
    done = true;
    auto *info = new InstanceDataPlan(QStringLiteral("InstanceInfo"));
    info->addMember(InstanceDataPlan::eMat4, QStringLiteral("ModelMatrix"));
    info->addMember(InstanceDataPlan::eMat4, QStringLiteral("ModelNormalMatrix"));
    registry.registerPlan(info);
    auto *material = new InstanceDataPlan(QStringLiteral("OBJMaterial"));
    material->addMember(InstanceDataPlan::eFloat, QStringLiteral("Ns"));
    material->addMember(InstanceDataPlan::eFloat, QStringLiteral("d"));
    material->addMember(InstanceDataPlan::eVec3, QStringLiteral("Kd"));
    material->addMember(InstanceDataPlan::eVec3, QStringLiteral("Ks"));
    material->addMember(InstanceDataPlan::eVec3, QStringLiteral("Ke"));
    material->addMember(InstanceDataPlan::eTexture, QStringLiteral("map_Ns"));
    material->addMember(InstanceDataPlan::eTexture, QStringLiteral("map_Kd"));
    material->addMember(InstanceDataPlan::eTexture, QStringLiteral("map_Ks"));
    material->addMember(InstanceDataPlan::eTexture, QStringLiteral("map_Ke"));
    registry.registerPlan(material);
}

// An indexed bundle of the given vertices drawn by one command.
inline DrawBuffers *bundleOf(const QVector<float> &positions, const QVector<float> &coords,
                             const QVector<float> &normals)
{
    QSharedPointer<OpenGLDeviceContext> context = OpenGLDeviceContext::current();
    QSharedPointer<VertexArrayObject> vao = context->newVAO();
    const struct
    {
        const char *name;
        const QVector<float> &data;
        int size;
    } arrays[] = {{"va_Vertex", positions, 3}, {"va_TexCoord", coords, 2}, {"va_Normal", normals, 3}};
    for (const auto &array : arrays) {
        QSharedPointer<BufferObject> buffer = context->newBuffer();
        buffer->setTarget(GL_ARRAY_BUFFER);
        vao->upload(QString::fromLatin1(array.name), buffer, array.data, array.size, GL_STATIC_DRAW);
    }
    QVector<unsigned> indices;
    for (unsigned i = 0; i < unsigned(positions.size() / 3); ++i)
        indices << i;
    QSharedPointer<BufferObject> index = context->newBuffer();
    index->setTarget(GL_ELEMENT_ARRAY_BUFFER);
    {
        AutoBinder binder(index.data());
        index->uploadGLuintData(indices.constData(), indices.size(), GL_STATIC_DRAW);
    }
    auto *bundle = new DrawBuffers;
    bundle->setVAO(vao);
    bundle->setPrimitiveType(GL_TRIANGLES);
    bundle->setIndexedDraw(index, indices.size(), GL_UNSIGNED_INT);
    DrawElementsIndirectCommand command;
    command.count = unsigned(indices.size());
    command.instanceCount = 1;
    bundle->setDrawElementsIndirectCommands(&command, 1);
    return bundle;
}

// A full-frame quad at z = 0 facing +z.
inline DrawBuffers *frameQuad()
{
    return bundleOf({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0}, {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1},
                    {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
}

// A unit cube around the origin, two triangles a face, face normals.
inline DrawBuffers *unitCube()
{
    const CubeVertices cube = cubeVertices();
    return bundleOf(cube.positions, cube.coords, cube.normals);
}

const QVector3D kKd(0.8f, 0.4f, 0.2f);
const QVector3D kKs(0.1f, 0.2f, 0.3f);
const float kNs = 8.0f;
const float kD = 0.75f;

// An OBJ material record; a map left null is not named at all.
inline InstanceData objMaterial(const QVector3D &kd, const QVector3D &ks, float ns, float d, Texture *mapKd,
                                Texture *mapKs)
{
    InstanceData material(QStringLiteral("OBJMaterial"));
    material.set(QStringLiteral("Kd"), &kd, sizeof(float) * 3);
    material.set(QStringLiteral("Ks"), &ks, sizeof(float) * 3);
    material.set(QStringLiteral("Ns"), &ns, sizeof ns);
    material.set(QStringLiteral("d"), &d, sizeof d);
    if (mapKd)
        material.setTexture(QStringLiteral("map_Kd"), mapKd);
    if (mapKs)
        material.setTexture(QStringLiteral("map_Ks"), mapKs);
    return material;
}

// One drawable: the quad with a material whose diffuse map is opaque white on
// the left half and transparent white on the right.
struct Scene
{
    GPUModel model;
    std::unique_ptr<Texture> diffuseMap;

    explicit Scene(DrawBuffers *geometry = frameQuad(), const QMatrix4x4 &placement = QMatrix4x4(),
                   bool whiteMap = false, float opacity = kD)
    {
        diffuseMap = makeRowTexture({{1, 1, 1, 1}, {1, 1, 1, whiteMap ? 1.0f : 0.0f}});
        const InstanceData material = objMaterial(kKd, kKs, kNs, opacity, diffuseMap.get(),
                                                  TextureManager::Instance().textureForColor(Qt::white));
        auto *materials = new InstanceDataCollection(QStringLiteral("OBJMaterial"), {material});
        auto *objects = new InstanceDataCollection(InstanceDataRegistry::Instance().getPlan("InstanceInfo"), 1);
        const int handle = model.add(geometry, 1, materials, objects, 0);
        const int t = model.addTransform(-1, QMatrix4x4());
        model.useTransform(handle, 0, t);
        model.setLocalTransform(t, placement, false);
        // The model's owner brings world transforms up to date before drawing.
        model.updateTransforms();
    }
};

} // namespace ModelTestScene
