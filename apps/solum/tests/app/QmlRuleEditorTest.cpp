// The rule editor panel over a document's rule set: adding and removing
// rows, the row editors writing back into the rules, and rule texts the
// parser refuses leaving the shown rules alone.
#include "../vars/VarsTestSupport.h"
#include "QmlPanelTestSupport.h"

#include "model/MetaTypes.h"
#include "model/vars/ExpressionRow.h"
#include "model/vars/VariationFilterAsset.h"
#include "ui/models/RuleListModels.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using namespace PanelTest;
using namespace CanvasTest;
using Hueloom::Vars::ExpressionRow;
using Hueloom::Vars::VariationFilterAsset;

// Puts two items, Logo and Title, on the sheet, so that rule texts can refer to them by name, and
// loads the panel over the document that holds them.
class QmlRuleEditor : public QmlPanelFixture
{
protected:
    void SetUp() override
    {
        // The panel reads the document's rule set handle as a value.
        Hueloom::registerMetaTypes();
        // The base comes first: the items need its project and sheet, and the context properties
        // need its engine.
        QmlPanelFixture::SetUp();
        logo = rules.namedItemIn(*this, QStringLiteral("Logo"), QStringLiteral("logos"),
                                 {{"big", "120"}, {"small", "80"}});
        title = rules.namedItemIn(*this, QStringLiteral("Title"), QStringLiteral("titles"), {{"t", "Apple"}});
        // Set before any load, because the QML in loadPanel binds to these names. Title gets no
        // name here; the tests reach it only through rule texts.
        context()->setContextProperty(QStringLiteral("theDocument"), document.data());
        context()->setContextProperty(QStringLiteral("theItem"), logo.data());
    }

    // The rules fixture's helpers over this fixture's project.
    struct Rules
    {
        // Makes a folder with one text resource per entry, then a box item that draws on that
        // folder and starts with the first entry. For Logo the entries are big with the text 120
        // and small with the text 80. The entries must not be empty, since the first is read
        // unconditionally.
        CanvasTest::BoxItemSP namedItemIn(QmlRuleEditor &f, const QString &name, const QString &folderName,
                                          const QList<QPair<QString, QString>> &entries)
        {
            const ResourceSP folder = f.addChild(f.projectFolder, folderName, ResourceType_Directory);
            for (const auto &entry : entries) {
                auto *text = new Hueloom::Text();
                text->setText(entry.second);
                f.addChild(folder, entry.first, ResourceType_Text, text);
            }
            CanvasTest::BoxItemSP item(new CanvasTest::BoxItem(f.document.data(), QRectF(0, 0, 10, 10),
                                                               ResourceFilter(ResourceType_Text, true)));
            item->setName(name);
            item->insertToParent(f.sheet.data(), -1, false);
            item->setBrookhold(ResourceHandle(folder));
            // The item is new to the sheet, so the variation is brought up to date before its
            // state is fetched; the state is used below without a null check.
            f.sheet->workingVariation()->addMissingObjects();
            const BaseItemStateSP state = f.sheet->workingVariation()->getStateFor<BaseItemState>(item.data(), false);
            // The variant is addressed by path, the folder's identifier plus the entry name, so
            // Logo's ends in /big.
            state->source()->setVariant(
                ResourceHandle(folder->absoluteStringId() + QLatin1Char('/') + entries[0].first));
            return item;
        }
    } rules;

    // Parses the text before the asset joins the project and is selected, so a panel loaded
    // afterwards starts with finished rows. A parse error fails the test but does not stop it.
    VariationFilterAsset *selectRules(const QString &text)
    {
        auto *asset = new VariationFilterAsset();
        asset->setFilterText(text);
        EXPECT_TRUE(asset->parseError().isEmpty()) << asset->parseError().toStdString();
        const ResourceSP resource = addChild(projectFolder, QStringLiteral("Rules.hrs"), ResourceType_RuleSet, asset);
        document->setSelectedRuleSet(ResourceHandle(resource));
        return asset;
    }

    // With an item the panel starts on Logo; without one selectedItem is null, as when nothing is
    // selected on the sheet.
    QQuickWindow *loadPanel(bool withItem)
    {
        return load(QByteArray("GlobalRulesPanel {\n objectName: \"panel\"\n document: theDocument\n"
                               " selectedItem: ")
                        + (withItem ? "theItem" : "null") + "\n}\n",
                    600, 400, "import Hueloom.VariationEngine 2.0\n");
    }

    // A missing view counts as -1, so waiting for 0 rows cannot succeed just because the list was
    // not found.
    static int count(QObject *view) { return view ? view->property("count").toInt() : -1; }
    // The assertion leaves only this helper: on a null item the test is marked failed, no click is
    // sent, and the caller goes on.
    static void click(QQuickWindow *window, QQuickItem *item)
    {
        ASSERT_TRUE(item);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(item));
    }

    CanvasTest::BoxItemSP logo, title;
};

// Starts with no rule set selected, so the first added row also has to bring the rule set into
// being. Each step checks the asset's rows and then the list showing them.
TEST_F(QmlRuleEditor, PlusAndMinusButtonsAddAndRemoveRowsOfANewRuleSet)
{
    ASSERT_TRUE(document->selectedRuleSet().stringIdentifier().isEmpty());
    QQuickWindow *window = loadPanel(false);
    ASSERT_TRUE(window);
    auto *panel = child(window, "panel");
    ASSERT_TRUE(panel);
    EXPECT_GE(panel->width(), 400.0);
    EXPECT_FALSE(child(window, "addFilterButton")->isVisible()) << "no item selected";

    // The relation button works without a selected item and starts the rule set.
    click(window, child(window, "addRelationButton"));
    ASSERT_FALSE(document->selectedRuleSet().stringIdentifier().isEmpty());
    VariationFilterAsset *asset = Hueloom::Vars::selectedRuleSetAsset(document.data());
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->joinRows().size(), 1);
    // The asset is checked straight after the click, but the list gets time to follow through the
    // event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return count(child(window, "relationList")) == 1; }));

    panel->setProperty("selectedItem", QVariant::fromValue<QObject *>(logo.data()));
    ASSERT_TRUE(child(window, "addFilterButton")->isVisible());
    click(window, child(window, "addFilterButton"));
    click(window, child(window, "addFilterButton"));
    // Two clicks with the same item selected give two rows; the second does not replace or merge
    // with the first.
    ASSERT_EQ(asset->filterRows().size(), 2);
    EXPECT_EQ(asset->filterRows()[0].itemName(), QStringLiteral("Logo"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return count(child(window, "filterList")) == 2; }));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return child<QObject>(window, "filterCount")->property("text").toString() == QLatin1String("Filters: 2");
    }));
    screenshot(window, QStringLiteral("rule_editor_rows"));

    click(window, child(window, "removeFilterButton"));
    EXPECT_EQ(asset->filterRows().size(), 1);
    click(window, child(window, "removeRelationButton"));
    EXPECT_EQ(asset->joinRows().size(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return count(child(window, "relationList")) == 0; }));
    // Removing the relation leaves the remaining filter row in place.
    EXPECT_EQ(count(child(window, "filterList")), 1);
}

TEST_F(QmlRuleEditor, RowEditorsShowTheRowAndWriteChangesBackOnce)
{
    // The first line makes one filter row, the block in braces one relation row whose right side
    // is the Title condition.
    VariationFilterAsset *asset
        = selectRules(QStringLiteral("Logo { plainText > 100 }\n"
                                     "{\n  Logo.plainText > 1 and Title.plainText = \"Apple\"\n}"));
    QQuickWindow *window = loadPanel(true);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(child(window, "filterList")) == 1; }));
    EXPECT_EQ(count(child(window, "relationList")), 1);

    QObject *editor = child<QObject>(window, "filterEditor");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->property("itemName").toString(), QStringLiteral("Logo"));
    EXPECT_EQ(editor->property("operator").toString(), QStringLiteral(">"));
    EXPECT_EQ(editor->property("filter").toString(), QStringLiteral("100"));
    EXPECT_TRUE(editor->property("propertyNameList").toStringList().contains(QStringLiteral("plainText")));
    // The combo's index has to agree with the operator text: entry 4 is the row's ">", and entry
    // 7, used below, is "not contains".
    EXPECT_EQ(child<QObject>(editor, "operatorCombo")->property("currentIndex").toInt(), 4);
    QObject *rightEditor = child<QObject>(window, "rightEditor");
    ASSERT_TRUE(rightEditor);
    EXPECT_EQ(rightEditor->property("itemName").toString(), QStringLiteral("Title"));
    EXPECT_EQ(rightEditor->property("filter").toString(), QStringLiteral("Apple"));
    screenshot(window, QStringLiteral("rule_editor_filled"));

    // Choosing "not contains" writes it to the row; the rule reads negated.
    ExpressionRow &row = const_cast<ExpressionRow &>(asset->filterRows()[0]);
    QObject *operatorCombo = child<QObject>(editor, "operatorCombo");
    // Emits the signal a user's choice would; setting currentIndex from code would not emit
    // activated.
    ASSERT_TRUE(QMetaObject::invokeMethod(operatorCombo, "activated", Q_ARG(int, 7)));
    EXPECT_EQ(row.op(), QStringLiteral("not contains"));
    auto *model = qobject_cast<QAbstractItemModel *>(
        child<QObject>(window, "filterList")->property("model").value<QObject *>());
    ASSERT_TRUE(model);
    const QString text = model->index(0, 0).data(Qt::DisplayRole).toString();
    EXPECT_TRUE(text.startsWith(QLatin1String("not")) || text.contains(QLatin1String("!"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("contains"))) << text.toStdString();

    // Typing a value and leaving the field writes it once; leaving it again unchanged writes nothing.
    QSignalSpy written(&row, &ExpressionRow::valueChanged);
    auto *valueField = child(editor, "valueField");
    ASSERT_TRUE(valueField);
    click(window, valueField);
    ASSERT_TRUE(QTest::qWaitFor([&] { return valueField->hasActiveFocus(); }));
    // Selects the old text first, so that typing replaces 100 with 250 and does not add to it.
    QTest::keyClick(static_cast<QWindow *>(window), Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("250"))
        QTest::keyClick(static_cast<QWindow *>(window), c.toLatin1());
    // Focus is dropped, another place is clicked and Tab is pressed; however many of these end the
    // editing, the count at the end allows one write in total.
    valueField->setFocus(false);
    click(window, child(window, "filterCount"));
    QTest::keyClick(static_cast<QWindow *>(window), Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return written.count() >= 1; }));
    EXPECT_EQ(row.value(), QStringLiteral("250"));
    click(window, valueField);
    ASSERT_TRUE(QTest::qWaitFor([&] { return valueField->hasActiveFocus(); }));
    QTest::keyClick(static_cast<QWindow *>(window), Qt::Key_Tab);
    // A write that should not happen cannot be waited for, so the event loop runs briefly before
    // the count is compared.
    QTest::qWait(50);
    EXPECT_EQ(written.count(), 1);
    screenshot(window, QStringLiteral("rule_editor_edited"));
}

// Begins with a valid rule, so there are rows to keep when the second text is refused.
TEST_F(QmlRuleEditor, ARuleTextThatFailsToParseLeavesTheShownRules)
{
    VariationFilterAsset *asset = selectRules(QStringLiteral("Logo { plainText > 100 }"));
    QQuickWindow *window = loadPanel(true);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(child(window, "filterList")) == 1; }));

    // The comparison has no value after ">", which the parser reports through parseError.
    asset->setFilterText(QStringLiteral("Logo { plainText > }"));
    EXPECT_FALSE(asset->parseError().isEmpty());
    QTest::qWait(50);
    EXPECT_EQ(count(child(window, "filterList")), 1);
    QObject *editor = child<QObject>(window, "filterEditor");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->property("filter").toString(), QStringLiteral("100"));
    // The asset's own row still holds 100 too, so the panel is not merely showing stale text.
    EXPECT_EQ(asset->filterRows()[0].value(), QStringLiteral("100"));
}

} // namespace
