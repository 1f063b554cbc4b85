#pragma once

#include "model/base/Texture.h"
#include "ui/editors/AssetListEditor.h"

#include <QList>
#include <QWidget>

class QAbstractItemModel;

namespace Oberline {
namespace PropertyUI {
class Property;
class PropertyEditorPanel;
} // namespace PropertyUI
} // namespace Oberline

namespace Hueloom {
namespace Solum {
namespace UI {
class ProjectController;
}
} // namespace Solum

namespace UI {

class ActionManager;
class FilteredList;
class ToolButton;

// The textures of the open 3D project: import (also by dropping files),
// remove and duplicate, and whether the selected ones follow their files.
class TextureEditor : public AssetListEditor
{
    Q_OBJECT

public:
    TextureEditor(Solum::UI::ProjectController *controller, ActionManager *actions, QAbstractItemModel *textureModel,
                  QWidget *parent);
    ~TextureEditor() override;

    QSize sizeHint() const override { return QSize(280, 300); }

    TextureSP currentTexture() const;
    QList<TextureSP> selectedTextures() const;
    void selectTexture(const TextureSP &texture);
    void setIconSize(int view, const QSize &size);
    void setGridSize(int view, const QSize &size);

    FilteredList *textureList() const { return list; }

    void setValue(Oberline::PropertyUI::Property *property, const QVariant &value, ChangeFlags flags) override;
    QVariant value(Oberline::PropertyUI::Property *property) override;

public slots:
    void importTextures(const QStringList &files);
    void addTexture();
    void removeTextures();
    void duplicateTexture();
    void enableControls() override;

signals:
    void textureLoaded(bool loaded = false);

private:
    TextureSP textureAt(const QModelIndex &shown) const;

    QWidget *panelContainer = nullptr;
    QVector<Oberline::PropertyUI::Property *> properties;
};

} // namespace UI
} // namespace Hueloom
