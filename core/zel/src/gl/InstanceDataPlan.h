#pragma once

#include <QString>

namespace Oberline {
namespace Zel {

class InstanceDataRegistry;

// A named layout of per-instance shader data. Its GLSL texts are generated once,
// when the plan is registered, and only read afterwards.
class InstanceDataPlan
{
public:
    explicit InstanceDataPlan(const QString &name);

    QString name() const;
    // Header text that replaces an "#instancedata" line; empty before registration.
    QString glslh() const;
    // Stage text with the storage and accessor definitions; empty before registration.
    QString glslc() const;

private:
    friend class InstanceDataRegistry;

    // Called once by InstanceDataRegistry::registerPlan.
    void finalise();

    bool _finalised = false;
    QString _name;
    QString _glslh;
    QString _glslc;
    quint64 _arraySize = 150;
};

} // namespace Zel
} // namespace Oberline
