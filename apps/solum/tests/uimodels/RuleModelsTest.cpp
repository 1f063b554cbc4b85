/*
 * Checks that the models which list resources and rules follow the rule set selected in the
 * document. The fixture builds two items over text folders and one asset whose rule text refers to
 * both, then selects that asset. The tests change the asset, the selection or the base item state
 * and read the effect back through model roles, so each answer passes through the document and not
 * through a direct call on the model. Model testers set to fatal also watch the models' signals
 * and indexes during these changes.
 */
#include "VarsTestSupport.h"

#include "model/brookhold/ResourceTypeInfo.h"
#include "model/vars/ExpressionRow.h"
#include "model/vars/VariationFilterAsset.h"
#include "ui/models/ResourceListModelSimple.h"
#include "ui/models/ResourceListRulesetFilter.h"
#include "ui/models/RuleListModels.h"
#include "ui/quick/BrookholdHelper.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

using namespace VarsTest;
using Hueloom::Brookhold::ResourceListModel;
using Hueloom::Brookhold::ResourceListModelSimple;
using Hueloom::Brookhold::ResourceListRulesetFilter;
using Hueloom::Vars::ExpressionRow;
using Hueloom::Vars::FilterListModel;
using Hueloom::Vars::FilterListModelForItem;
using Hueloom::Vars::JoinListModel;
using Hueloom::Vars::VariationFilterAsset;

// Two items over text folders and a rule set the document selects.
class RuleModelsTest : public RulesFixture
{
protected:
    void SetUp() override
    {
        RulesFixture::SetUp();
        // The three numbers lie on different sides of the limits used below: 80 fails both, 120
        // passes "> 100" but not "> 200", and 300 passes both.
        logos = textFolder(QStringLiteral("logos"), {{"big", "120"}, {"small", "80"}, {"bigger", "300"}});
        logo = namedItem(QStringLiteral("Logo"), logos);
        title = namedItem(QStringLiteral("Title"), textFolder(QStringLiteral("titles"), {{"t", "Apple"}}));
        show(logo, QStringLiteral("big"));
        show(title, QStringLiteral("t"));
        asset = ObjectPointer<VariationFilterAsset>(new VariationFilterAsset());
        asset->setFilterText(QStringLiteral("Logo { plainText > 100 }\nTitle { plainText = \"Apple\" }\n"
                                            "{\n  Logo.plainText > 1 and Title.plainText = \"Apple\"\n}"));
        // A rule text that fails to parse stops the setup here, before the asset is attached and
        // selected, so a typo shows up as a parse message and not as odd model rows.
        ASSERT_TRUE(asset->parseError().isEmpty()) << asset->parseError().toStdString();
        ruleSetResource = addChild(projectFolder, QStringLiteral("Rules.hrs"), ResourceType_RuleSet, asset.data());
        document->setSelectedRuleSet(ResourceHandle(ruleSetResource));
    }

    BaseItemStateSP logoState() const
    {
        return sheet->workingVariation()->getStateFor<BaseItemState>(logo.data(), false);
    }

    ResourceHandle logos;
    BoxItemSP logo, title;
    ObjectPointer<VariationFilterAsset> asset;
    ResourceSP ruleSetResource;
};

// Collects the rows by name, so the result doesn't depend on row order. Rows of the same name
// would collapse into one entry. The null item has no name and appears under the key "".
QMap<QString, bool> validity(const QAbstractItemModel &model)
{
    QMap<QString, bool> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex index = model.index(r, 0);
        rows.insert(index.data(ResourceListModel::NameRole).toString(),
                    index.data(ResourceListModel::IsVariantValidRole).toBool());
    }
    return rows;
}

} // namespace

TEST_F(RuleModelsTest, TheRuleSetFilterMarksTheVariantsTheSelectedRulesAllow)
{
    auto *model = new ResourceListModelSimple(logos, false, true);
    ResourceListRulesetFilter filter;
    // The filter becomes the parent and deletes the heap-allocated source model with itself.
    model->setParent(&filter);
    filter.setSourceModel(model);
    QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QMap<QString, bool> before{{"", true}, {"big", false}, {"small", false}, {"bigger", false}};
    EXPECT_EQ(validity(filter), before) << "no state yet: no valid variant";

    // The spy starts after the first read, so it counts just the signals of the calls that follow.
    // At least one is asked for; how the rows are grouped into signals is left open.
    QSignalSpy repainted(&filter, &QAbstractItemModel::dataChanged);
    filter.setBaseItemState(logoState().data());
    EXPECT_GE(repainted.count(), 1);
    // 120 and 300 are above 100, 80 is not. The join rule holds as well, since Title shows
    // "Apple".
    EXPECT_EQ(validity(filter), (QMap<QString, bool>{{"", true}, {"big", true}, {"small", false}, {"bigger", true}}));

    // The same asset gets new text and no setter of the filter is called, so the filter has to
    // take up the change by itself. Now 120 > 200 fails and 300 > 200 holds.
    asset->setFilterText(QStringLiteral("Logo { plainText > 200 }"));
    EXPECT_EQ(validity(filter), (QMap<QString, bool>{{"", true}, {"big", false}, {"small", false}, {"bigger", true}}));

    filter.setShowInvalidVariants(false);
    // Switching this off removes no row here: all four names remain and each reads true, even
    // small with its 80.
    EXPECT_EQ(validity(filter), (QMap<QString, bool>{{"", true}, {"big", true}, {"small", true}, {"bigger", true}}));
    filter.setShowInvalidVariants(true);

    // The state is still set at this point, so the rows turn false because of the missing rule set
    // alone.
    document->setSelectedRuleSet(ResourceHandle());
    EXPECT_EQ(validity(filter), before) << "no rule set: every resource row false";

    filter.setBaseItemState(nullptr);
    EXPECT_EQ(filter.baseItemState(), nullptr);
}

TEST_F(RuleModelsTest, RuleListsFollowTheSelectedRuleSet)
{
    FilterListModel filters(document.data());
    QAbstractItemModelTester filterTester(&filters, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(filters.rowCount(), asset->filterRows().size());
    // One row for Logo and one for Title at least; the per-item filter below needs both to have
    // something to drop.
    ASSERT_GE(filters.rowCount(), 2);
    // Rows run from 0 to rowCount() - 1, so the index one past the last must be invalid.
    EXPECT_FALSE(filters.index(filters.rowCount(), 0).isValid());
    EXPECT_EQ(filters.roleNames().value(0), QByteArray("text"));
    auto *row = filters.index(0, 0).data(FilterListModel::ExpressionRowRole).value<ExpressionRow *>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->itemName(), QStringLiteral("Logo"));
    EXPECT_EQ(filters.index(0, 0).data(FilterListModel::InTextRole).toString(), QStringLiteral("plainText > 100"));
    const QStringList names = filters.index(0, 0).data(FilterListModel::PropertyNameListRole).toStringList();
    EXPECT_EQ(names.value(0), QStringLiteral("objectName"));
    EXPECT_TRUE(names.contains(QStringLiteral("plainText")));

    FilterListModelForItem forLogo(logo.data());
    forLogo.setSourceModel(&filters);
    ASSERT_EQ(forLogo.rowCount(), 1);
    EXPECT_EQ(forLogo.index(0, 0).data(FilterListModel::ExpressionRowRole).value<ExpressionRow *>()->itemName(),
              QStringLiteral("Logo"));

    JoinListModel joins(document.data());
    QAbstractItemModelTester joinTester(&joins, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int joinRows = joins.rowCount();
    ASSERT_GE(joinRows, 1);
    EXPECT_TRUE(joins.index(0, 0).data(JoinListModel::LeftPropertyNameListRole).toStringList().contains("plainText"));
    QSignalSpy removed(&joins, &QAbstractItemModel::rowsRemoved);
    // The row is removed through the asset, behind the model's back; the model must announce it
    // once and shrink by one.
    asset->removeJoinRow(0);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(joins.rowCount(), joinRows - 1);

    document->setSelectedRuleSet(ResourceHandle());
    // A fresh model is built after the selection is cleared, so this covers construction without a
    // rule set, not the update of the models above.
    FilterListModel none(document.data());
    EXPECT_EQ(none.rowCount(), 0);
}

TEST_F(RuleModelsTest, TheHelperMakesNoModelWithoutRootOrFilter)
{
    Hueloom::Brookhold::Quick::Helper helper;
    ResourceFilter filter;
    ResourceHandle root(logos);
    EXPECT_EQ(helper.createResourceListModel(nullptr, &filter, false, false), nullptr);
    EXPECT_EQ(helper.createResourceListModel(&root, nullptr, false, false), nullptr);
    EXPECT_EQ(helper.createResourceTreeModel(&root, nullptr), nullptr);
    // The test owns the returned object and deletes it through the unique_ptr.
    std::unique_ptr<QObject> list(helper.createResourceListModel(&root, &filter, true, true, true));
    auto *proxy = qobject_cast<ResourceListRulesetFilter *>(list.get());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->rowCount(), 5) << "the null item, the folder and its three texts";
    // Changed after the model exists, so a proxy that kept a pointer to this local filter would
    // show the new value.
    filter.setShowEmbedded(false);
    EXPECT_TRUE(proxy->resourceFilter()->showEmbedded()) << "a copy of the caller's filter";
}
