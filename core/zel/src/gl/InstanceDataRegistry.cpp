/*
 * Creates the process-wide table on first use, finalises plans as they are filed and looks them up
 * by name. Plans still in the table are deleted when the static registry is destroyed.
 */
#include "gl/InstanceDataRegistry.h"

#include "core/Assert.h"
#include "gl/InstanceDataPlan.h"

namespace Oberline {
namespace Zel {

InstanceDataRegistry &InstanceDataRegistry::Instance()
{
    static InstanceDataRegistry registry;
    return registry;
}

InstanceDataRegistry::~InstanceDataRegistry()
{
    qDeleteAll(_plans);
}

void InstanceDataRegistry::registerPlan(InstanceDataPlan *plan)
{
    if (!ZEL_CHECK(nullptr != plan, "InstanceDataRegistry::registerPlan() : null plan"))
        return;
    // Finalising comes before filing, so a plan obtained through getPlan() already has its layout
    // and GLSL texts.
    plan->finalise();
    _plans.insert(plan->name(), plan);
}

InstanceDataPlan *InstanceDataRegistry::getPlan(const QString &name)
{
    auto it = _plans.find(name);
    if (it == _plans.end()) {
        ZEL_LOG_WARNING("InstanceDataRegistry::getPlan() : Specified instanceData plan does not exist : %s",
                        qUtf8Printable(name));
        return nullptr;
    }
    return it.value();
}

} // namespace Zel
} // namespace Oberline
