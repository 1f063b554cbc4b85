#include "ui/quick/SolumHelper.h"

#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"

#include <QQmlEngine>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

namespace Hueloom {
namespace Solum {
namespace Quick {

namespace {

const log4cplus::Logger &logger()
{
    static const log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.QML.SolumHelper");
    return instance;
}

template <typename T>
T *native(T *object)
{
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

void setHiddenDepthFirst(Part &part, bool hidden)
{
    part.setHidden(hidden);
    for (const PartSP &child : part.childParts())
        setHiddenDepthFirst(*child, hidden);
}

} // namespace

Helper::Helper(QObject *parent)
    : QObject(parent)
{
}

Helper::~Helper() = default;

PartState *Helper::stateForPart(Look *look, Part *part)
{
    if (!look) {
        LOG4CPLUS_WARN(logger(), "stateForPart: no look");
        return nullptr;
    }
    return native(look->stateForPart(part).data());
}

LightState *Helper::stateForLight(Look *look, Light *light)
{
    if (!look) {
        LOG4CPLUS_WARN(logger(), "stateForLight: no look");
        return nullptr;
    }
    return native(look->stateForLight(light).data());
}

QList<QObject *> Helper::parts(Asset *projectAsset, Part *part, Kind kind)
{
    QList<QObject *> list;
    auto *project = qobject_cast<Project *>(projectAsset);
    if (!project) {
        LOG4CPLUS_WARN(logger(), "the parts of an asset that is no 3D project were asked for");
        return list;
    }
    Part *root = part ? part : project->partTree().data();
    if (!root)
        return list;
    const QList<PartSP> found = kind == Kind::Leaf ? root->getLeafs() : root->getLeafOrCollapsed();
    for (const PartSP &each : found) {
        if (kind == Kind::VisibleLeafOrCollapsed && each->isHidden())
            continue;
        list << native(each.data());
    }
    return list;
}

QList<QObject *> Helper::getLeafParts(Asset *projectAsset, Part *part)
{
    return parts(projectAsset, part, Kind::Leaf);
}

QList<QObject *> Helper::getLeafParts(Asset *projectAsset)
{
    return parts(projectAsset, nullptr, Kind::Leaf);
}

QList<QObject *> Helper::getLeafOrCollapsedParts(Asset *projectAsset, Part *part)
{
    return parts(projectAsset, part, Kind::LeafOrCollapsed);
}

QList<QObject *> Helper::getLeafOrCollapsedParts(Asset *projectAsset)
{
    return parts(projectAsset, nullptr, Kind::LeafOrCollapsed);
}

QList<QObject *> Helper::getVisibleLeafOrCollapsedParts(Asset *projectAsset, Part *part)
{
    return parts(projectAsset, part, Kind::VisibleLeafOrCollapsed);
}

QList<QObject *> Helper::getVisibleLeafOrCollapsedParts(Asset *projectAsset)
{
    return parts(projectAsset, nullptr, Kind::VisibleLeafOrCollapsed);
}

void Helper::setHiddenForPartHierarchy(Part *part, bool isHidden)
{
    if (!part) {
        LOG4CPLUS_WARN(logger(), "setHiddenForPartHierarchy: no part");
        return;
    }
    setHiddenDepthFirst(*part, isHidden);
    if (part->isHidden())
        return;
    // A shown part never lies inside a hidden group.
    for (PartGroup *group = part->parentGroup(); group; group = group->parentGroup())
        group->setHidden(false);
}

} // namespace Quick
} // namespace Solum
} // namespace Hueloom
