/*
 * Lists the project's textures, imports new ones from a file dialog or from dropped files, and
 * removes, duplicates or edits the selected ones through the project controller. Both import
 * routes end in importTextures(), which selects the last texture and emits textureLoaded().
 * Several rows may be selected: removal and the reference switch act on the whole selection, while
 * value(), duplication and the button states look at the first row alone. The texture with
 * identifier 0 is special: it is selected when no texture is asked for, and it leaves the
 * selection controls disabled.
 */
#include "ui/editors/TextureEditor.h"

#include "base/SettingsNames.h"
#include "model/base/AssetHelpers.h"
#include "ui/application/ActionManager.h"
#include "ui/application/ApplicationController.h"
#include "ui/editors/texture/IconOverlayItemDelegate.h"
#include "ui/slx/controller/ProjectController.h"
#include "ui/widgets/FilteredList.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ToolButton.h"

#include <Property.h>
#include <PropertyEditorPanel.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace Hueloom {
namespace UI {

using Oberline::PropertyUI::Property;

TextureEditor::TextureEditor(Solum::UI::ProjectController *controller, ActionManager *actions,
                             QAbstractItemModel *textureModel, QWidget *parent)
    : AssetListEditor(controller, actions, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    makeList(QStringLiteral("texturesList"), QAbstractItemView::ExtendedSelection, textureModel, SLOT(removeTextures()),
             SLOT(duplicateTexture()));
    list->setAcceptsDropsFlags(FilteredList::AcceptUrls);
    // Focus given to the editor goes on to the list, so the list must exist by now.
    setFocusProxy(list);
    connect(list, &FilteredList::droppedUrls, this, &TextureEditor::importTextures);
    list->setToIconView();
    list->listView()->setDragEnabled(true);
    list->listView()->setDragDropMode(QAbstractItemView::DragOnly);
    // setItemDelegate() does not take ownership; having the list view as parent is what gets the
    // delegate deleted.
    list->listView()->setItemDelegate(new IconOverlayItemDelegate(controller, list->listView()));

    QHBoxLayout *row = makeButtons(QT_TR_NOOP("Create a new texture."), &TextureEditor::addTexture,
                                   QT_TR_NOOP("Remove the selected texture."), &TextureEditor::removeTextures,
                                   QT_TR_NOOP("Duplicate the selected texture."), &TextureEditor::duplicateTexture);
    // Duplication stays reachable through the Duplicate action.
    duplicateTool->hide();
    row->addWidget(addTool);
    row->addWidget(removeTool);
    row->addStretch(1);

    properties << new Property(QStringLiteral("texture_advSettingsGrp"), QStringLiteral("Settings"),
                               QString::fromLatin1(Oberline::PropertyUI::kPropertyTypeBeginGroup));
    // setValue() accepts this internal name and no other, so the two have to match.
    properties << new Property(QStringLiteral("reference"), QStringLiteral("Reference"),
                               QString::fromLatin1(Oberline::PropertyUI::kPropertyTypeBoolean));
    properties.last()->setHint(QString::fromLatin1(Oberline::PropertyUI::kPropertyHintBoolHideLabel), true);
    panelContainer = new QWidget(this);
    auto *containerLayout = new QVBoxLayout(panelContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    panel = new Oberline::PropertyUI::PropertyEditorPanel(properties, this, nullptr, panelContainer);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    containerLayout->addWidget(panel);

    layout->addWidget(list);
    layout->addLayout(row);
    layout->addWidget(panelContainer);
    // Comes last because it reads the list's selection and switches the buttons made above.
    enableControls();
}

TextureEditor::~TextureEditor()
{
    // The panel was handed the properties and this object, so it is deleted while both still exist
    // rather than later with its container.
    delete panel;
    panel = nullptr;
    qDeleteAll(properties);
}

TextureSP TextureEditor::textureAt(const QModelIndex &shown) const
{
    // The index is one of the view's, so it is mapped through the proxy to the source row that
    // carries the texture.
    return list->proxyModel()->mapToSource(shown).data(Qt::UserRole).value<TextureSP>();
}

TextureSP TextureEditor::currentTexture() const
{
    const QModelIndexList rows = list->listView()->selectionModel()->selectedRows();
    // With several rows selected, this is the first one the selection model reports.
    return rows.isEmpty() ? TextureSP() : textureAt(rows.first());
}

QList<TextureSP> TextureEditor::selectedTextures() const
{
    QList<TextureSP> textures;
    // Rows without a texture are left out, so callers get no null entries.
    for (const QModelIndex &row : list->listView()->selectionModel()->selectedRows())
        if (const TextureSP texture = textureAt(row))
            textures << texture;
    return textures;
}

void TextureEditor::selectTexture(const TextureSP &texture)
{
    QAbstractItemModel *source = list->sourceModel();
    for (int row = 0; row < source->rowCount(); ++row) {
        const QModelIndex index = source->index(row, 0);
        const TextureSP shown = index.data(Qt::UserRole).value<TextureSP>();
        // A given texture is matched by itself, while null matches the texture with identifier 0.
        // With identifiers 7, 0 and 3 in the source model, a null argument therefore selects
        // source row 1.
        if ((texture && shown == texture) || (!texture && shown && shown->identifier() == 0)) {
            list->listView()->selectionModel()->select(list->proxyModel()->mapFromSource(index),
                                                       QItemSelectionModel::ClearAndSelect);
            panel->updateUI();
            return;
        }
    }
    // Reached when no row matches, so that the previous selection does not linger.
    list->listView()->selectionModel()->clearSelection();
}

void TextureEditor::setIconSize(int view, const QSize &size)
{
    list->setIconSize(view, size);
}

void TextureEditor::setGridSize(int view, const QSize &size)
{
    list->setGridSize(view, size);
}

void TextureEditor::enableControls()
{
    const TextureSP texture = currentTexture();
    enableSelectionControls(texture && texture->identifier() != 0);
}

QVariant TextureEditor::value(Property *property)
{
    const TextureSP texture = currentTexture();
    if (!texture)
        return QVariant();
    return texture->property(property->internalName().toLatin1().constData());
}

void TextureEditor::setValue(Property *property, const QVariant &value, ChangeFlags)
{
    // The first selected texture just decides whether there is anything to do; the loop below
    // changes the whole selection.
    if (!currentTexture() || property->internalName() != QLatin1String("reference"))
        return;
    // Not undoable: the textures follow their files from now on, or stop.
    for (const TextureSP &texture : selectedTextures()) {
        controller->setTextureReferencing(texture, value.toBool());
        controller->setPropertyAndNotify(texture, QStringLiteral("reference"), value);
    }
}

void TextureEditor::addTexture()
{
    QSettings settings;
    const QString key = QString::fromLatin1(SettingsNamesUI::kPreviousTextureImportPath);
    // The dialog opens in the folder stored by an earlier import, or in the project's folder if
    // none has been stored.
    const QString start
        = settings.contains(key) ? settings.value(key).toString() : controller->project()->projectPath();
    const QStringList files
        = QFileDialog::getOpenFileNames(nullptr, QStringLiteral("Choose Texture Files"), start, QString());
    importTextures(files);
    // Cancelling the dialog gives an empty list and keeps the stored folder. Choosing
    // /art/wood/oak.png stores /art/wood, whether or not the import succeeded.
    if (!files.isEmpty())
        settings.setValue(key, QFileInfo(files.first()).absoluteDir().path());
}

void TextureEditor::importTextures(const QStringList &files)
{
    // When the controller returns false, the selection stays as it is and textureLoaded() is not
    // emitted.
    if (!controller->importTextures(files))
        return;
    const int count = controller->project()->textures().size();
    // Imported textures are expected at the end: after two are added to three, count is 5 and row
    // 4 is selected.
    if (count > 0)
        selectRow(count - 1);
    emit textureLoaded(true);
}

void TextureEditor::removeTextures()
{
    // The list is taken up front because the removals below change the rows and with them the
    // selection.
    const QList<TextureSP> textures = selectedTextures();
    if (textures.isEmpty())
        return;
    // Yes to All turns this off for the rest of the call. With three used textures, answering Yes
    // to the first and Yes to All to the second removes the third unasked.
    bool asking = true;
    for (const TextureSP &texture : textures) {
        const QStringList users = controller->project()->whatUses(texture);
        if (!users.isEmpty() && asking) {
            // The values go into one arg() call, so a percent sequence in a texture's name is not
            // filled in by mistake.
            const QString text = users.size() == 1 ? QApplication::tr("The texture \"%1\" is used by material "
                                                                      "\"%2\".\n\nAre you sure you want to "
                                                                      "remove it?")
                                                         .arg(texture->name(), users.first())
                                                   : QApplication::tr("The texture \"%1\" is used %2 times, by: "
                                                                      "\"%3\".\n\nAre you sure you want "
                                                                      "to remove it?")
                                                         .arg(texture->name(), QString::number(users.size()),
                                                              users.join(QStringLiteral("\", \"")));
            const int answer = askAreYouSure(text, QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::Cancel,
                                             QMessageBox::Cancel);
            // Cancel ends the whole run, not just this texture; those removed in earlier rounds
            // stay removed.
            if (answer == QMessageBox::Cancel)
                return;
            if (answer == QMessageBox::YesToAll)
                asking = false;
        }
        controller->removeTexture(texture);
        // Done after each removal, so the controls are already up to date if a later question is
        // cancelled.
        enableControls();
    }
}

void TextureEditor::duplicateTexture()
{
    const TextureSP texture = currentTexture();
    if (!texture)
        return;
    TextureSP copy(new Texture(*texture, nullptr));
    QStringList names;
    QSet<int> used;
    // Names and identifiers are gathered before the copy is added, so that it is not compared with
    // itself.
    for (const TextureSP &existing : controller->project()->textures()) {
        names << existing->name();
        used.insert(existing->identifier());
    }
    copy->setName(AssetHelpers::duplicateName(names, copy->name(), tr("%1 copy")));
    copy->setIdentifier(AssetHelpers::uniqueReferenceIdentifier(used));
    controller->addTexture(copy);
    // The copy is expected to be the last texture in the project.
    selectRow(controller->project()->textures().size() - 1);
}

} // namespace UI
} // namespace Hueloom
