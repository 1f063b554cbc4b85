/*
 * Presents the filter rows and join rows of a document's selected rule set as flat lists for QML.
 * The models look the rule set up again on each call and keep just a row count of their own, which
 * moves together with the begin and end signals, so views see the count last announced even when
 * the asset is already ahead. Row data is read from the asset's lists, and the row pointers given
 * out point into them. A proxy narrows the filter rows to those of one item.
 */
#include "ui/models/RuleListModels.h"

#include "model/base/ObjectLocked.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obvariation.h"
#include "model/vars/ExpressionRow.h"
#include "model/vars/FilterExpression.h"
#include "model/vars/VariationFilterAsset.h"

#include <QMetaProperty>

namespace Hueloom {
namespace Vars {

// Null covers three cases: no document, no selected rule set resource, and an asset of another
// class. Callers test the result alone.
VariationFilterAsset *selectedRuleSetAsset(const Canvas::Document *document)
{
    if (!document)
        return nullptr;
    const Brookhold::ResourceSP resource = document->selectedRuleSet().resource();
    return resource ? qobject_cast<VariationFilterAsset *>(resource->asset().data()) : nullptr;
}

// Goes from the item to its sheet, the sheet's working variation, the item's state there, the
// state's source and finally the source's asset. If any step is missing, the list is empty.
QStringList propertyNamesOfItem(Canvas::Document *document, const QString &itemName)
{
    if (!document)
        return QStringList();
    Canvas::BaseItem *item = nullptr;
    // If several items share the name, the first one found is used.
    for (Canvas::BaseItem *each : Canvas::Operations::getAllItems(*document)) {
        if (each->name() == itemName) {
            item = each;
            break;
        }
    }
    Canvas::SheetItem *sheet = item ? item->owningSheetPtr() : nullptr;
    Canvas::Variation *working = sheet ? sheet->workingVariation() : nullptr;
    const ObjectPointer<Canvas::BaseItemState> state
        = working ? working->getStateFor<Canvas::BaseItemState>(item, false) : ObjectPointer<Canvas::BaseItemState>();
    Brookhold::Variant *source = state ? state->source() : nullptr;
    const Brookhold::ResourceSP resource = source ? source->variant(false).resource() : Brookhold::ResourceSP();
    const AssetSP asset = resource ? resource->asset() : AssetSP();
    QStringList names;
    if (!asset)
        return names;
    const QMetaObject *meta = asset->metaObject();
    // Counting from 0 takes in inherited properties too, so QObject's objectName is among the
    // names.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        // Only these whole number, double and text types are offered; a bool or float property,
        // for example, is left out.
        switch (meta->property(i).userType()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::QString:
            names << QString::fromLatin1(meta->property(i).name());
            break;
        default:
            break;
        }
    }
    return names;
}

namespace {

// Connects while the asset is held locked, as its other users do.
template <typename Model, typename... Connections>
void connectAsset(VariationFilterAsset *asset, Model *model, Connections... connections)
{
    // Without an asset nothing is connected, and the model starts out empty.
    if (!asset)
        return;
    const ObjectLocked locked(asset);
    (QObject::connect(asset, connections.first, model, connections.second), ...);
}

QHash<int, QByteArray> withTextRole(QHash<int, QByteArray> names)
{
    // Role 0 is Qt::DisplayRole, which Qt names "display"; replacing the name lets QML delegates
    // read it as "text".
    names[0] = "text";
    return names;
}

} // namespace

// ---- filter rows

FilterListModel::FilterListModel(Canvas::Document *document, QObject *parent)
    : QAbstractItemModel(parent)
    , m_document(document)
{
    // Registers the pointer type under its full name, so that code which looks the type up by that
    // name finds it. Registering it again in the other model does no harm.
    qRegisterMetaType<ExpressionRow *>("Hueloom::Vars::ExpressionRow*");
    connectAsset(selectedRuleSetAsset(document), this, std::make_pair(SIGNAL(filterChanged()), SLOT(assetChanged())),
                 std::make_pair(SIGNAL(filterRowAdded(int)), SLOT(onFilterRowAdded(int))),
                 std::make_pair(SIGNAL(filterRowRemoved(int)), SLOT(onFilterRowRemoved(int))),
                 std::make_pair(SIGNAL(filterRowChanged(int, int)), SLOT(onFilterRowChanged(int, int))));
    const VariationFilterAsset *asset = selectedRuleSetAsset(document);
    // From here on the count changes only in the slots, between the matching begin and end calls.
    m_rows = asset ? asset->filterRows().size() : 0;
}

QModelIndex FilterListModel::index(int row, int column, const QModelIndex &parent) const
{
    VariationFilterAsset *asset = selectedRuleSetAsset(m_document);
    // Rows are checked against the announced count, not the asset's. With 3 rows announced and 2
    // left in the asset, row 2 still gets an index, but one with a null pointer.
    if (parent.isValid() || column != 0 || !asset || row < 0 || row >= rowCount())
        return QModelIndex();
    // A row the rule set has dropped already, until the model announces it.
    if (row >= asset->filterRows().size())
        return createIndex(row, column, nullptr);
    // The pointer leads into the asset's own list and lasts only until that list changes. data()
    // goes by the row number instead.
    return createIndex(row, column, const_cast<ExpressionRow *>(&asset->filterRows().at(row)));
}

QModelIndex FilterListModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int FilterListModel::rowCount(const QModelIndex &parent) const
{
    VariationFilterAsset *asset = parent.isValid() ? nullptr : selectedRuleSetAsset(m_document);
    // Once no rule set is selected the list reads as empty, whatever count was kept.
    return asset ? m_rows : 0;
}

int FilterListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QHash<int, QByteArray> FilterListModel::roleNames() const
{
    QHash<int, QByteArray> names = withTextRole(QAbstractItemModel::roleNames());
    names[PropertyNameListRole] = "propertyNames";
    names[ExpressionRowRole] = "expressionRow";
    return names;
}

QVariant FilterListModel::data(const QModelIndex &index, int role) const
{
    VariationFilterAsset *asset = selectedRuleSetAsset(m_document);
    // The check uses the asset's present size, because an index for a row already dropped there is
    // still valid until the removal is announced.
    if (!index.isValid() || !asset || index.row() >= asset->filterRows().size())
        return QVariant();
    const ExpressionRow &row = asset->filterRows().at(index.row());
    switch (role) {
    case InTextRole:
        // A row that has no expression yet gives an invalid variant instead of a text.
        return row.expression() ? QVariant(row.expression()->toString()) : QVariant();
    case PropertyNameListRole:
        return propertyNamesOfItem(m_document, asset->itemNameForFilterRow(index.row()));
    case ExpressionRowRole:
        // Scripts get the row itself rather than a copy, so that they can read its properties and
        // follow its change signals.
        return QVariant::fromValue(const_cast<ExpressionRow *>(&row));
    default:
        return QVariant();
    }
}

void FilterListModel::assetChanged()
{
    // The count is taken again inside the reset, so that views drop their old indexes before they
    // ask for the new number of rows.
    beginResetModel();
    const VariationFilterAsset *asset = selectedRuleSetAsset(m_document);
    m_rows = asset ? asset->filterRows().size() : 0;
    endResetModel();
}

void FilterListModel::onFilterRowAdded(int row)
{
    beginInsertRows(QModelIndex(), row, row);
    ++m_rows;
    endInsertRows();
}

void FilterListModel::onFilterRowRemoved(int row)
{
    // A row the model never announced is ignored: Qt must not be told to remove it, and the count
    // cannot fall below zero.
    if (row < 0 || row >= m_rows)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    --m_rows;
    endRemoveRows();
}

// Views read a row's own properties, which signal their changes.
void FilterListModel::onFilterRowChanged(int, int)
{
}

FilterListModelForItem::FilterListModelForItem(Canvas::BaseItem *item, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_item(item)
{
}

bool FilterListModelForItem::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    // The value is a null pointer when the source has no such row any more, and the row is then
    // refused.
    auto *row = index.data(FilterListModel::ExpressionRowRole).value<ExpressionRow *>();
    // Rows belong to an item by name, compared anew on each filter pass. Without an item no row is
    // accepted.
    return row && m_item && row->itemName() == m_item->name();
}

// ---- join rows

JoinListModel::JoinListModel(Canvas::Document *document, QObject *parent)
    : QAbstractItemModel(parent)
    , m_document(document)
{
    qRegisterMetaType<ExpressionRow *>("Hueloom::Vars::ExpressionRow*");
    // Unlike the filter list, no signal for changed rows is connected here.
    connectAsset(selectedRuleSetAsset(document), this, std::make_pair(SIGNAL(filterChanged()), SLOT(assetChanged())),
                 std::make_pair(SIGNAL(joinRowAdded(int)), SLOT(onJoinRowAdded(int))),
                 std::make_pair(SIGNAL(joinRowRemoved(int)), SLOT(onJoinRowRemoved(int))));
    const VariationFilterAsset *asset = selectedRuleSetAsset(document);
    m_rows = asset ? asset->joinRows().size() : 0;
}

QModelIndex JoinListModel::index(int row, int column, const QModelIndex &parent) const
{
    VariationFilterAsset *asset = selectedRuleSetAsset(m_document);
    if (parent.isValid() || column != 0 || !asset || row < 0 || row >= rowCount())
        return QModelIndex();
    // As in the filter list, a row that is announced but already gone from the asset gets an index
    // with a null pointer.
    if (row >= asset->joinRows().size())
        return createIndex(row, column, nullptr);
    // The pointer leads to the whole pair, so one row of the model stands for both sides of a
    // join.
    return createIndex(row, column, const_cast<QPair<ExpressionRow, ExpressionRow> *>(&asset->joinRows().at(row)));
}

QModelIndex JoinListModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int JoinListModel::rowCount(const QModelIndex &parent) const
{
    VariationFilterAsset *asset = parent.isValid() ? nullptr : selectedRuleSetAsset(m_document);
    return asset ? m_rows : 0;
}

int JoinListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QHash<int, QByteArray> JoinListModel::roleNames() const
{
    QHash<int, QByteArray> names = withTextRole(QAbstractItemModel::roleNames());
    names[LeftPropertyNameListRole] = "leftPropertyNames";
    names[RightPropertyNameListRole] = "rightPropertyNames";
    names[LeftJoinExpRole] = "leftJoinExpression";
    names[RightJoinExpRole] = "rightJoinExpression";
    return names;
}

namespace {

// Takes the left operand of the row's comparison and, if that refers to a resource, its base item
// name. Casting null gives null, so a missing comparison, another kind of expression or a missing
// operand all end in an empty name.
QString baseItemNameOf(const ExpressionRow &row)
{
    const FilterExpressionSP comparison = row.operatorExpression();
    auto *binary = dynamic_cast<BinaryExpression *>(comparison.data());
    const FilterExpressionSP left = binary ? binary->left() : FilterExpressionSP();
    auto *reference = dynamic_cast<ResourceExpression *>(left.data());
    return reference ? reference->baseItemName() : QString();
}

} // namespace

QVariant JoinListModel::data(const QModelIndex &index, int role) const
{
    VariationFilterAsset *asset = selectedRuleSetAsset(m_document);
    // Guards at(), which must not be called past the end of the asset's list while a removal is
    // still to be announced.
    if (!index.isValid() || !asset || index.row() >= asset->joinRows().size())
        return QVariant();
    const QPair<ExpressionRow, ExpressionRow> &pair = asset->joinRows().at(index.row());
    switch (role) {
    case InTextRole: {
        // The pair holds only the two sides, so the text of the whole join is taken from the
        // parent expression of the left side. Without a left expression or a parent there is no
        // text.
        const FilterExpressionSP left = pair.first.expression();
        FilterExpression *join = left ? left->parent() : nullptr;
        return join ? QVariant(join->toString()) : QVariant();
    }
    case LeftPropertyNameListRole:
        // Each side names its own item, so the two lists can come from different assets.
        return propertyNamesOfItem(m_document, baseItemNameOf(pair.first));
    case RightPropertyNameListRole:
        return propertyNamesOfItem(m_document, baseItemNameOf(pair.second));
    case LeftJoinExpRole:
        return QVariant::fromValue(const_cast<ExpressionRow *>(&pair.first));
    case RightJoinExpRole:
        return QVariant::fromValue(const_cast<ExpressionRow *>(&pair.second));
    default:
        return QVariant();
    }
}

void JoinListModel::assetChanged()
{
    beginResetModel();
    const VariationFilterAsset *asset = selectedRuleSetAsset(m_document);
    // Read inside the reset, so the count and the views change together.
    m_rows = asset ? asset->joinRows().size() : 0;
    endResetModel();
}

void JoinListModel::onJoinRowAdded(int row)
{
    beginInsertRows(QModelIndex(), row, row);
    ++m_rows;
    endInsertRows();
}

void JoinListModel::onJoinRowRemoved(int row)
{
    // Keeps the count from falling below the rows announced, as in the filter list.
    if (row < 0 || row >= m_rows)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    --m_rows;
    endRemoveRows();
}

} // namespace Vars
} // namespace Hueloom
