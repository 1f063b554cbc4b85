#pragma once

// Shared by the instance-data and GPU-model tests: plans registered once under
// test names, a texture manager that records what it is asked to bind, and
// draw buffers with a given number of commands.
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/GLFunctions.h"
#include "gl/InstanceDataPlan.h"
#include "gl/InstanceDataRegistry.h"
#include "gl/TextureManager.h"

#include <QList>
#include <QMatrix4x4>
#include <QSet>
#include <QVector>

#include <memory>

namespace GPUModelTest {

using namespace Oberline::Zel;

// Per-instance placement and a colour, as the draw tests' shaders read them.
inline InstanceDataPlan *objectPlan(InstanceDataPlan::MechanismType mechanism = InstanceDataPlan::eUniformBuffer)
{
    const QString name = mechanism == InstanceDataPlan::eUniformBuffer ? QStringLiteral("ZelTestObject")
                                                                       : QStringLiteral("ZelTestObjectTB");
    static QSet<QString> registered;
    if (!registered.contains(name)) {
        auto *plan = new InstanceDataPlan(name);
        plan->addMember(InstanceDataPlan::eMat4, QStringLiteral("ModelMatrix"));
        plan->addMember(InstanceDataPlan::eMat4, QStringLiteral("PreviousModelMatrix"));
        plan->addMember(InstanceDataPlan::eMat4, QStringLiteral("InverseModelMatrix"));
        plan->addMember(InstanceDataPlan::eVec4, QStringLiteral("Color"));
        plan->setMechanism(mechanism);
        if (mechanism == InstanceDataPlan::eTextureBuffer)
            plan->setArraySize(20000);
        InstanceDataRegistry::Instance().registerPlan(plan);
        registered.insert(name);
    }
    return InstanceDataRegistry::Instance().getPlan(name);
}

// The material members in the order the model builder adds them: a 96-byte
// record with its texture tokens at 48, 56, 64 and 72.
inline InstanceDataPlan *materialPlan()
{
    static InstanceDataPlan *plan = nullptr;
    if (!plan) {
        plan = new InstanceDataPlan(QStringLiteral("ZelTestMaterial"));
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
    }
    return plan;
}

// Issues tokens like any manager and records every bind and unbind.
class RecordingTextureManager : public TextureManager
{
public:
    using TextureManager::bind;
    using TextureManager::unbind;

    void bind(ShaderProgram *program) override { programBinds.append(program); }
    void bind(const QSet<TextureToken> &tokens) override { tokenBinds.append(tokens); }
    void unbind(ShaderProgram *program) override { programUnbinds.append(program); }
    void unbind(const QSet<TextureToken> &tokens) override { tokenUnbinds.append(tokens); }
    // Both forms, so the class stays concrete whichever constness the base uses.
    QString getShaderFile() const { return QString(); }
    QString getShaderFile() { return QString(); }

    QList<ShaderProgram *> programBinds;
    QList<ShaderProgram *> programUnbinds;
    QList<QSet<TextureToken>> tokenBinds;
    QList<QSet<TextureToken>> tokenUnbinds;
};

// Draw buffers that only know their command count: enough for the model's
// bookkeeping, which never draws them.
inline DrawBuffers *commandBuffers(int commands)
{
    auto *buffers = new DrawBuffers;
    buffers->setPrimitiveType(GL_TRIANGLES);
    buffers->setIndexedDraw(QSharedPointer<BufferObject>(), 6, GL_UNSIGNED_SHORT);
    QVector<DrawElementsIndirectCommand> list(commands);
    for (DrawElementsIndirectCommand &command : list)
        command.count = 6;
    buffers->setDrawElementsIndirectCommands(list.constData(), list.size());
    return buffers;
}

inline QMatrix4x4 translation(float x, float y, float z)
{
    QMatrix4x4 m;
    m.translate(x, y, z);
    return m;
}

} // namespace GPUModelTest
