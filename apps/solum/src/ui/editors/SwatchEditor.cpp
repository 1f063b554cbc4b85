/*
 * Shows the project's swatches as a list of icons and turns button clicks and window actions into
 * calls on the project controller. The source model's UserRole data carries the swatch itself, so
 * the selection code goes from a shown row through the proxy to the source row, and back again to
 * select one. Adding and duplicating end by selecting the last row, while the color panel reads
 * and writes the selected swatch through value() and setValue(). The constructor has to make the
 * list before anything that looks at the selection.
 */
#include "ui/editors/SwatchEditor.h"

#include "model/base/AssetHelpers.h"
#include "ui/application/ActionManager.h"
#include "ui/slx/AssetListModel.h"
#include "ui/slx/controller/ProjectController.h"
#include "ui/widgets/FilteredList.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ToolButton.h"

#include <Property.h>
#include <PropertyEditorPanel.h>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace Hueloom {
namespace UI {

using Oberline::PropertyUI::Property;

SwatchEditor::SwatchEditor(Solum::UI::ProjectController *controller, ActionManager *actions, QWidget *parent)
    : AssetListEditor(controller, actions, parent)
{
    // The list comes first because the calls below, and enableControls() at the end, work on it.
    makeList(QStringLiteral("swatchesList"), QAbstractItemView::SingleSelection, controller->swatchModel(),
             SLOT(removeSwatch()), SLOT(duplicateSwatch()));
    // The overload for swatches is picked by its argument. The handler ignores which swatch
    // changed and repaints the whole viewport; with the list view as context object, the
    // connection ends when the view is destroyed.
    connect(controller, QOverload<SwatchSP>::of(&Solum::UI::ProjectController::thumbnailChanged), list->listView(),
            [this](SwatchSP) { list->listView()->viewport()->update(); });
    list->setToIconView();
    list->setViewButtonChecked(1);
    list->listView()->setDragEnabled(true);
    list->listView()->setDragDropMode(QAbstractItemView::DragOnly);

    // QT_TR_NOOP marks the tips for translation but passes them on untranslated.
    QHBoxLayout *row = makeButtons(QT_TR_NOOP("Create a new swatch."), &SwatchEditor::addSwatch,
                                   QT_TR_NOOP("Remove the selected swatch."), &SwatchEditor::removeSwatch,
                                   QT_TR_NOOP("Duplicate the selected swatch."), &SwatchEditor::duplicateSwatch);

    // The internal name doubles as the name of the swatch property that value() reads and
    // setValue() writes.
    color = new Property(QStringLiteral("color"), QString(),
                         QString::fromLatin1(Oberline::PropertyUI::kPropertyTypeColor));
    color->setHint(QString::fromLatin1(Oberline::PropertyUI::kPropertyHintShowSliders), true);
    color->setHint(QString::fromLatin1(Oberline::PropertyUI::kPropertyHintFullWidth), true);
    // Built and kept up to date; the material editor decides where to show it.
    panel = new Oberline::PropertyUI::PropertyEditorPanel({color}, this, nullptr, this);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    panel->hide();

    row->addWidget(addTool);
    row->addWidget(removeTool);
    // The stretch pushes the duplicate button to the far end, away from add and remove.
    row->addStretch(1);
    row->addWidget(duplicateTool);
    layout->addWidget(list);
    layout->addLayout(row);

    // Without an open project an empty vector is passed, and the call still brings the buttons
    // into step with the selection.
    setSwatches(controller->project() ? controller->project()->swatches() : QVector<SwatchSP>());
}

SwatchEditor::~SwatchEditor()
{
    // The panel was handed color and this object, so it must go before either does. Left to the
    // QWidget destructor, it would outlive both.
    delete panel;
    panel = nullptr;
    delete color;
}

void SwatchEditor::setSwatches(const QVector<SwatchSP> &newSwatches)
{
    swatches = newSwatches;
    enableControls();
}

// Null unless exactly one row is selected.
SwatchSP SwatchEditor::currentSwatch() const
{
    const QModelIndexList rows = list->listView()->selectionModel()->selectedRows();
    if (rows.size() != 1)
        return SwatchSP();
    // The selected index belongs to the proxy, so it is mapped to the source row that holds the
    // swatch.
    return list->proxyModel()->mapToSource(rows.first()).data(Qt::UserRole).value<SwatchSP>();
}

void SwatchEditor::selectSwatch(const SwatchSP &swatch)
{
    QAbstractItemModel *source = list->sourceModel();
    // A null swatch fails the loop condition at once and falls through to clearing the selection,
    // as does a swatch the model does not hold.
    for (int row = 0; swatch && row < source->rowCount(); ++row) {
        const QModelIndex index = source->index(row, 0);
        if (index.data(Qt::UserRole).value<SwatchSP>() == swatch) {
            const QModelIndex shown = list->proxyModel()->mapFromSource(index);
            list->listView()->selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect);
            list->listView()->scrollTo(shown, QAbstractItemView::EnsureVisible);
            return;
        }
    }
    list->listView()->selectionModel()->clearSelection();
}

void SwatchEditor::enableControls()
{
    enableSelectionControls(!currentSwatch().isNull());
}

QVariant SwatchEditor::value(Property *property)
{
    const SwatchSP swatch = currentSwatch();
    if (!swatch)
        return QVariant();
    return swatch->property(property->internalName().toLatin1().constData());
}

void SwatchEditor::setValue(Property *property, const QVariant &value, ChangeFlags flags)
{
    const SwatchSP swatch = currentSwatch();
    if (!swatch)
        return;
    // Of the flags, just the kChangeContinues bit is handed to the controller.
    controller->setObjectProperty(QVector<SwatchSP>{swatch}, property->internalName(), property->name(), value,
                                  flags & kChangeContinues, nullptr);
}

QStringList SwatchEditor::swatchNames() const
{
    QStringList names;
    for (const SwatchSP &swatch : controller->project()->swatches())
        names << swatch->name();
    return names;
}

QSet<int> SwatchEditor::swatchIdentifiers() const
{
    QSet<int> used;
    for (const SwatchSP &swatch : controller->project()->swatches())
        used.insert(swatch->identifier());
    return used;
}

void SwatchEditor::addSwatch()
{
    SwatchSP swatch(new Swatch(static_cast<Brookhold::Resource *>(nullptr)));
    // Name and identifier are worked out against the swatches already in the project, so this runs
    // before the new one is added.
    swatch->setName(AssetHelpers::uniqueName(swatchNames(), tr("Swatch")));
    swatch->setIdentifier(AssetHelpers::uniqueReferenceIdentifier(swatchIdentifiers()));
    swatch->setColor(newSwatchColor);
    controller->addSwatch(swatch, nullptr);
    // Counts on the new swatch being last: with four swatches before, the size is now five and row
    // 4 is selected.
    selectRow(controller->project()->swatches().size() - 1);
}

void SwatchEditor::removeSwatch()
{
    const SwatchSP swatch = currentSwatch();
    if (!swatch)
        return;
    const QStringList users = controller->project()->whatUses(swatch);
    if (!users.isEmpty()) {
        // Both names go into a single arg() call, so a swatch name containing %2 is not mistaken
        // for a placeholder. Just the first user is named, however many there are.
        QMessageBox box(QMessageBox::Question, QApplication::tr("Are You Sure?"),
                        QApplication::tr("The swatch \"%1\" is used by material "
                                         "\"%2\".\n\nAre you sure you want to "
                                         "remove it?")
                            .arg(swatch->name(), users.first()),
                        QMessageBox::Yes | QMessageBox::No);
        // No is the default button, so pressing Enter keeps the swatch.
        box.setDefaultButton(QMessageBox::No);
        box.setWindowModality(Qt::ApplicationModal);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    controller->removeSwatch(swatch);
    enableControls();
}

void SwatchEditor::duplicateSwatch()
{
    const SwatchSP swatch = currentSwatch();
    if (!swatch)
        return;
    SwatchSP copy(new Swatch(*swatch, nullptr));
    // The copy is made from the original, so it gets a name and an identifier of its own before
    // the project receives it.
    copy->setName(AssetHelpers::duplicateName(swatchNames(), copy->name(), tr("%1 copy")));
    copy->setIdentifier(AssetHelpers::uniqueReferenceIdentifier(swatchIdentifiers()));
    controller->addSwatch(copy, nullptr);
    selectRow(controller->project()->swatches().size() - 1);
}

} // namespace UI
} // namespace Hueloom
