#pragma once

#include <QHash>
#include <QString>

namespace Oberline {
namespace Zel {

class InstanceDataPlan;

// The process-wide table of instance-data plans by name. It owns the plans it holds.
class InstanceDataRegistry
{
public:
    static InstanceDataRegistry &Instance();

    // Finalises the plan and files it under its name, taking ownership. A plan filed
    // earlier under the same name stays alive: instance data may still point to it.
    void registerPlan(InstanceDataPlan *plan);

    // The plan filed under the name, or null with a warning.
    InstanceDataPlan *getPlan(const QString &name);

private:
    InstanceDataRegistry() = default;
    ~InstanceDataRegistry();
    InstanceDataRegistry(const InstanceDataRegistry &) = delete;
    InstanceDataRegistry &operator=(const InstanceDataRegistry &) = delete;

    QHash<QString, InstanceDataPlan *> _plans;
};

} // namespace Zel
} // namespace Oberline
