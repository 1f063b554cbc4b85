/*
 * Implements renaming for listed objects and the texture model, whose edit flag depends on the
 * texture's identifier.
 */
#include "ui/slx/ListModelDataProviders.h"

#include "ui/slx/controller/ProjectController.h"

namespace Hueloom {
namespace Solum {
namespace UI {

void renameListedObject(ProjectController *controller, const ObjectSP &object, const QString &name)
{
    // A null object is ignored.
    if (!object)
        return;
    // Assets are renamed through the controller's property call; other objects, or any object when
    // there is no controller, get setName() directly.
    if (controller && qobject_cast<Asset *>(object.data()))
        controller->setObjectProperty({object}, QStringLiteral("name"), QStringLiteral("Name"), name);
    else
        object->setName(name);
}

TextureModel::TextureModel(TextureModelDataProvider *provider, ProjectController *controller)
    : AssetListModel<TextureSP>(controller, provider, controller, QStringLiteral("application/x.hueloom.textures"))
{
}

TextureModel::~TextureModel() = default;

Qt::ItemFlags TextureModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags all = AssetListModel<TextureSP>::flags(index);
    // Without a real row there is no texture to look up, so the base flags stand.
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return all;
    const TextureSP texture = objectAt(index);
    // Only the edit flag is cleared; the other base flags stay.
    return texture && texture->identifier() == 0 ? all & ~Qt::ItemIsEditable : all;
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
