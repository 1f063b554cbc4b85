/*
 * Follows a rule set as an asset: from text to rule set and editor rows, from edited rows back to
 * text, and through files, the loader and a saved document. Setting a text parses it and rebuilds
 * the rows, whereas editing a row changes the rule set at once and the text when filterChanged is
 * emitted. The tests therefore emit that signal themselves after a group of edits and then compare
 * the text. Ownership is followed with a counting node and with rows and assets kept past the
 * change that replaced them. The later tests cover refused files, text encodings and how a
 * document finds its selected rules.
 */
#include "ProviderTestSupport.h"
#include "VarsTestSupport.h"

#include "io/brookhold/FilterLoader.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/Repository.h"
#include "model/canvas/obdocumentjson.h"
#include "model/vars/VariationFilterAsset.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTextCodec>

using namespace Hueloom;
using namespace Hueloom::Brookhold;
using namespace Hueloom::Canvas;
using namespace Hueloom::Vars;

namespace {

// Counts how many of its kind are alive, to see a tree being let go.
class CountedLiteral : public StringLiteralExpression
{
public:
    // The counter stays with the caller and must outlive the nodes, because the destructor writes
    // to it.
    explicit CountedLiteral(int *alive)
        : StringLiteralExpression(QStringLiteral("counted"))
        , m_alive(alive)
    {
        ++*m_alive;
    }
    ~CountedLiteral() override { --*m_alive; }

private:
    int *m_alive;
};

QStringList rowTexts(const QList<ExpressionRow> &rows)
{
    QStringList out;
    for (const ExpressionRow &row : rows)
        out << row.expression()->toString();
    return out;
}

// Two items hold three conditions between them. The join has two `or` branches, one a pair of
// comparisons and the other a single one, to show which of them becomes a join row.
const char kRules[] = "Logo { name contains \"a\" and plainText > 1 }\nTitle { x = 1 }\n"
                      "{\n  A.n = 1 and B.m > 2 or C.c = 3\n}";

} // namespace

TEST(RuleSetAsset, TextBuildsTheRuleSetAndRows)
{
    VariationFilterAsset asset;
    EXPECT_TRUE(asset.filterText().isEmpty());
    EXPECT_FALSE(asset.ruleSet());
    // The spies are attached before the first text is set, so their counts start with that change.
    QSignalSpy text(&asset, &VariationFilterAsset::textChanged);
    QSignalSpy filter(&asset, &VariationFilterAsset::filterChanged);

    asset.setFilterText(QString::fromUtf8(kRules));
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(filter.count(), 1);
    ASSERT_TRUE(asset.ruleSet());
    EXPECT_EQ(asset.filterText(), QString::fromUtf8(kRules)) << "the loaded text stays as written";
    // Items come in name order, but the conditions within one item come last first, as the
    // splitting at `and` delivers them. So Logo's `plainText > 1` is row 0 although it is written
    // second.
    EXPECT_EQ(rowTexts(asset.filterRows()), (QStringList{"plainText > 1", "name contains \"a\"", "x = 1"}));
    EXPECT_EQ(asset.itemNameForFilterRow(0), QStringLiteral("Logo"));
    EXPECT_EQ(asset.itemNameForFilterRow(1), QStringLiteral("Logo"));
    EXPECT_EQ(asset.itemNameForFilterRow(2), QStringLiteral("Title"));
    // An index past the last row gives an empty name instead of failing.
    EXPECT_EQ(asset.itemNameForFilterRow(7), QString());
    // A join row stands for two conditions joined by `and`. `C.c = 3` is a branch with one
    // condition, so it gives no row.
    ASSERT_EQ(asset.joinRows().size(), 1);
    EXPECT_EQ(asset.joinRows().first().first.expression()->toString(), QStringLiteral("A.n = 1"));
    EXPECT_EQ(asset.joinRows().first().second.expression()->toString(), QStringLiteral("B.m > 2"));

    asset.setFilterText(QString::fromUtf8(kRules));
    EXPECT_EQ(text.count(), 1) << "the same text emits nothing";

    // An emptied text drops the rule set and every row.
    asset.setFilterText(QString());
    EXPECT_FALSE(asset.ruleSet());
    EXPECT_TRUE(asset.filterRows().isEmpty());
    EXPECT_TRUE(asset.joinRows().isEmpty());
}

TEST(RuleSetAsset, ARejectedTextIsNeverStoredAndReplacedRuleSetsAreFreed)
{
    int alive = 0;
    // The counting node is the join expression of the set, so it dies exactly when the set's tree
    // does.
    auto *given = new VariationRuleSet(new CountedLiteral(&alive));
    const ObjectPointer<VariationFilterAsset> asset(new VariationFilterAsset(given));
    EXPECT_EQ(asset->ruleSet(), given);
    EXPECT_EQ(alive, 1);

    asset->setFilterText(QStringLiteral("Logo { x = 1 }"));
    // Nothing else holds the first rule set, so taking in a new text has to free it along with its
    // tree.
    EXPECT_EQ(alive, 0) << "the rule set it replaced is gone";
    // This pointer is compared after each refused text: the rule set has to stay the same object,
    // not an equal one built again.
    VariationRuleSet *accepted = asset->ruleSet();
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(asset->parseError().isEmpty());

    QSignalSpy text(asset.data(), &VariationFilterAsset::textChanged);
    struct Case
    {
        const char *text;
        const char *error;
    };
    // The unclosed string appears here with its plain message, so the asset reports both forms of
    // parser exception in the same way.
    const Case rejected[] = {
        {"Logo { x = 1", "Brace was never closed!"},
        {"Logo { x = \"1 }", "Unclosed string literal!"},
        {"{ x = 1 }", "The format of references is ITEM.PROPERTY!"},
    };
    for (const Case &c : rejected) {
        SCOPED_TRACE(c.text);
        asset->setFilterText(QString::fromUtf8(c.text));
        EXPECT_EQ(asset->filterText(), QStringLiteral("Logo { x = 1 }"));
        EXPECT_EQ(asset->ruleSet(), accepted);
        EXPECT_EQ(asset->parseError(), QString::fromUtf8(c.error));
    }
    EXPECT_EQ(text.count(), 0);
    asset->setFilterText(QStringLiteral("Logo { x = 2 }"));
    // The error belongs to the latest attempt, and an accepted text clears it.
    EXPECT_TRUE(asset->parseError().isEmpty());
    EXPECT_EQ(text.count(), 1);

    // A copy shares the rule set and keeps it alive past the asset.
    int sharedAlive = 0;
    auto *held = new VariationRuleSet(new CountedLiteral(&sharedAlive));
    const ObjectPointer<VariationFilterAsset> original(new VariationFilterAsset(held));
    ObjectPointer<VariationFilterAsset> copy(original->clone(nullptr));
    EXPECT_EQ(copy->ruleSet(), held);
    // The shared set has a join literal and no item filters, so there is nothing to list.
    EXPECT_TRUE(copy->filterRows().isEmpty());
    // The original moves on to a set of its own. The copy is then the last holder of the shared
    // one, which is freed when the copy goes.
    original->setFilterText(QStringLiteral("A { b }"));
    EXPECT_EQ(sharedAlive, 1);
    copy = nullptr;
    EXPECT_EQ(sharedAlive, 0);
}

TEST(RuleSetAsset, RowEditsChangeTheRuleSetAndTheTextFollows)
{
    const ObjectPointer<VariationFilterAsset> asset(new VariationFilterAsset());
    asset->setFilterText(QStringLiteral("Logo { a = 1 and b < 2 }\n{\n  A.x = 1 and B.y = 2\n}"));
    const QString before = asset->filterText();
    const Oberline::Base::Hash hashBefore = asset->hash();

    // The list is a copy, but its rows refer to the asset's own conditions, so edits made here
    // reach the rule set.
    QList<ExpressionRow> rows = asset->filterRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).op(), QStringLiteral("<"));
    // The language has no `>=`. The row stores it as the negated opposite, `not (b < 2)`, and
    // still reports `>=` as its operator.
    rows[0].setOperator(QStringLiteral(">="));
    EXPECT_EQ(rows.at(0).op(), QStringLiteral(">="));
    // `<>` is kept in the same way, as a negated `=`. Together with the new value and name, `a =
    // 1` ends as `not (width = 7)`.
    rows[1].setOperator(QStringLiteral("<>"));
    rows[1].setValue(QStringLiteral("7"));
    rows[1].setPropertyName(QStringLiteral("width"));
    EXPECT_EQ(asset->filterText(), before) << "rows change the rule set, not yet the text";
    // The signal makes the asset write its text again from the rule set. Without it filterText
    // would still give the old wording.
    emit asset->filterChanged();
    EXPECT_EQ(asset->filterText(),
              QStringLiteral("Logo { not (width = 7) and not (b < 2) }\n{\n  A.x = 1 and B.y = 2\n}"));
    EXPECT_NE(asset->hash(), hashBefore);
    // Going back to a plain operator has to remove the negation around the condition as well.
    rows[1].setOperator(QStringLiteral("="));
    emit asset->filterChanged();
    EXPECT_EQ(asset->filterText(), QStringLiteral("Logo { width = 7 and not (b < 2) }\n{\n  A.x = 1 and B.y = 2\n}"));

    QSignalSpy added(asset.data(), &VariationFilterAsset::filterRowAdded);
    asset->addFilterExpressionRow(QStringLiteral("Logo"));
    asset->addFilterExpressionRow(QStringLiteral("New"));
    EXPECT_EQ(added.count(), 2);
    // Logo then has rows 0 to 2, so the first condition of the new item lands at index 3, which
    // the signal carries as its first argument.
    EXPECT_EQ(added.at(1).at(0).toInt(), 3);
    // A new join row is a ready-made pair of conditions and is attached to the existing ones with
    // `or`.
    asset->addJoinRow();
    emit asset->filterChanged();
    EXPECT_EQ(
        asset->filterText(),
        QStringLiteral("Logo { width = 7 and not (b < 2) and name contains \"\" }\nNew { name contains \"\" }\n{\n"
                       "  A.x = 1 and B.y = 2 or item1.name contains \"\" and item2.width > 0\n}"));

    // Rows removed: the item's only condition takes its filter with it.
    QSignalSpy removed(asset.data(), &VariationFilterAsset::filterRowRemoved);
    // Row 2 is the condition just added to Logo. Its other two stay, and so does the filter of the
    // item New.
    asset->removeFilterExpressionRow(2);
    EXPECT_EQ(removed.count(), 1);
    // Removing a join row drops the whole pair, so `A.x = 1 and B.y = 2` goes and the added pair
    // becomes the join.
    asset->removeJoinRow(0);
    emit asset->filterChanged();
    EXPECT_EQ(asset->filterText(), QStringLiteral("Logo { width = 7 and not (b < 2) }\nNew { name contains \"\" }\n"
                                                  "{\n  item1.name contains \"\" and item2.width > 0\n}"));
    asset->removeJoinRow(0);
    // No row has this index, and the call changes nothing. The call before it took the last pair,
    // which leaves the rule set without a join expression.
    asset->removeJoinRow(5);
    emit asset->filterChanged();
    EXPECT_FALSE(asset->ruleSet()->joinExpression());
}

// Rows stand for their own condition and item however the rows before them
// changed: removing a row removes that row's condition, and a row whose
// parent went away is still safe to use.
TEST(RuleSetAsset, RowsKeepTheirConditionThroughRemovalsAndOperatorChanges)
{
    // The second round changes an operator first, since that puts another kind of node in the
    // place of the row's condition and the removal must still find it.
    for (const bool changeOperator : {false, true}) {
        SCOPED_TRACE(changeOperator ? "after an operator change" : "plain");
        const ObjectPointer<VariationFilterAsset> asset(new VariationFilterAsset());
        asset->setFilterText(QStringLiteral("A { a = 1 }\nB { b = 2 }"));
        ASSERT_EQ(asset->filterRows().size(), 2);
        if (changeOperator) {
            // A copy of the row, as the editor's list holds it.
            ExpressionRow copy = asset->filterRows().at(0);
            copy.setOperator(QStringLiteral(">"));
            EXPECT_EQ(asset->filterRows().at(0).op(), QStringLiteral(">")) << "copies share their node";
        }
        asset->removeFilterExpressionRow(0);
        // B has moved up to index 0 by now, and the new row is appended after it. A row that
        // remembered its old position would name the wrong item.
        asset->addFilterExpressionRow(QStringLiteral("Card"));
        ASSERT_EQ(asset->filterRows().size(), 2);
        EXPECT_EQ(asset->itemNameForFilterRow(0), QStringLiteral("B"));
        EXPECT_EQ(asset->itemNameForFilterRow(1), QStringLiteral("Card"));
        emit asset->filterChanged();
        EXPECT_EQ(asset->filterText().toStdString(), "B { b = 2 }\nCard { name contains \"\" }\n");

        asset->removeFilterExpressionRow(1);
        emit asset->filterChanged();
        EXPECT_EQ(asset->filterText().toStdString(), "B { b = 2 }\n") << "the Card row goes, B stays";
        asset->removeFilterExpressionRow(0);
        emit asset->filterChanged();
        EXPECT_EQ(asset->filterText().toStdString(), "");
        EXPECT_TRUE(asset->filterRows().isEmpty());
    }
    // A row kept after its condition left the tree no longer names a parent.
    const ObjectPointer<VariationFilterAsset> asset(new VariationFilterAsset());
    asset->setFilterText(QStringLiteral("A { a = 1 and b = 2 }"));
    ASSERT_EQ(asset->filterRows().size(), 2);
    // The copy keeps its condition alive by itself. By the last-first order, index 1 is `a = 1`.
    ExpressionRow kept = asset->filterRows().at(1);
    asset->removeFilterExpressionRow(1);
    asset->setFilterText(QStringLiteral("C { c = 3 }"));
    // The `and` node above it went with the old rule set, so the parent link must have been
    // cleared and not left pointing at freed memory.
    EXPECT_EQ(kept.expression()->parent(), nullptr);
    // With no parent to put the changed condition into, the operator still has to change on the
    // row itself.
    kept.setOperator(QStringLiteral("<"));
    EXPECT_EQ(kept.op(), QStringLiteral("<"));
}

namespace {

class RuleSetFileTest : public ProviderTest::ManagerFixture
{
protected:
    void SetUp() override
    {
        ProviderTest::ManagerFixture::SetUp();
        LibraryTest::registerBuiltInTypesOnce();
    }

    QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened gives a marker text, so it cannot be mistaken for an empty
        // file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
};

} // namespace

TEST_F(RuleSetFileTest, RuleFilesLoadAndSaveThroughTheRepository)
{
    EXPECT_EQ(ResourceTypeInfo::getResourceTypeByFileExtension(QStringLiteral("rules")), ResourceType_RuleSet);
    const QString repo = root() + "/lib";
    ASSERT_TRUE(ProviderTest::writeFile(repo + "/look.rules", "Logo { x > 1 }\r\n{ A.b = \"x\" }"));
    const RepositorySP repository = addDiskRepository("Lib", repo);
    const ResourceSP resource = ProviderTest::childNamed(repository, "look.rules");
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->resourceType(), ResourceType_RuleSet);

    // This pointer keeps the asset alive when the resource drops it on the failed reload below;
    // the last check reads it after that.
    const AssetSP loaded = resource->asset();
    auto *asset = qobject_cast<VariationFilterAsset *>(loaded.data());
    ASSERT_TRUE(asset);
    // The line ending and the one-line join block are kept as they are in the file. Loading does
    // not bring the text into the writer's layout.
    EXPECT_EQ(asset->filterText(), QStringLiteral("Logo { x > 1 }\r\n{ A.b = \"x\" }"));
    ASSERT_TRUE(asset->ruleSet());
    EXPECT_EQ(asset->ruleSet()->itemsWithFilters(), QStringList{"Logo"});

    asset->setFilterText(QStringLiteral("Logo { x > 2 }\n"));
    QString error;
    EXPECT_EQ(repository->saveAsset(*resource, error, false, nullptr), AssetLoader::Success) << error.toStdString();
    EXPECT_EQ(fileBytes(repo + "/look.rules"), QByteArray("Logo { x > 2 }\n")) << "UTF-8, no mark, nothing added";

    // A bad file is refused with the parser's message; the asset held keeps
    // its text.
    ASSERT_TRUE(ProviderTest::writeFile(repo + "/look.rules", "Logo { x > "));
    resource->reloadAsset();
    // After a failed reload the resource has no asset at all. Code and message then tell why, and
    // the earlier content survives just through the pointer held above.
    EXPECT_FALSE(resource->asset());
    EXPECT_EQ(resource->assetErrorCode(), AssetLoader::ParseError);
    EXPECT_EQ(resource->assetErrorMessage(), QStringLiteral("Brace was never closed!"));
    EXPECT_EQ(asset->filterText(), QStringLiteral("Logo { x > 2 }\n"));
}

TEST_F(RuleSetFileTest, LoaderReadsMarksAndReportsRefusals)
{
    FilterLoader loader;
    ObjectPointer<Asset> asset;
    QString error;
    // Error and asset are cleared before each load, so a result left from the run before cannot
    // make a later check pass.
    auto loadBytes = [&](const QByteArray &bytes) {
        // QBuffer works on a byte array it can change and does not own, so a local copy is made
        // that lasts as long as the buffer.
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        error.clear();
        asset = nullptr;
        return loader.loadResource(nullptr, buffer, QStringLiteral("/d/r.rules"), asset, error, false, nullptr);
    };
    const QString text = QString::fromUtf8("Logo { name contains \"\u00fc\" }");
    const QByteArray utf16 = QTextCodec::codecForName("UTF-16LE")->fromUnicode(text).prepend("\xff\xfe", 2);
    const QByteArray utf8Mark = text.toUtf8().prepend("\xef\xbb\xbf");
    for (const QByteArray &bytes : {utf16, utf8Mark}) {
        ASSERT_EQ(loadBytes(bytes), AssetLoader::Success) << error.toStdString();
        auto *loaded = qobject_cast<VariationFilterAsset *>(asset.data());
        ASSERT_TRUE(loaded);
        // The marks select the decoding and must not turn up as a first character in the text.
        EXPECT_EQ(loaded->filterText(), text);
    }
    EXPECT_EQ(loadBytes(QByteArray()), AssetLoader::Success) << "an empty file is an empty rule set text";

    // A buffer that was not opened can be neither read nor written, so it serves for both
    // refusals.
    QBuffer closed;
    EXPECT_EQ(loader.loadResource(nullptr, closed, QStringLiteral("/d/r.rules"), asset, error, false, nullptr),
              AssetLoader::ReadError);
    EXPECT_EQ(error, QStringLiteral("Target is not readable:\n    '/d/r.rules'"));
    // No resource is given here, yet the answer is the write error, so the device is checked
    // before the asset type.
    EXPECT_EQ(loader.saveResource(nullptr, closed, QStringLiteral("/d/r.rules"), error, false, nullptr),
              AssetLoader::WriteError);
    EXPECT_EQ(error, QStringLiteral("Target is not writeable:\n    '/d/r.rules'"));
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    // The sink is open for writing, which leaves the wrong kind of asset as the sole reason to
    // refuse.
    const ResourceSP notRules
        = ResourceTypeInfo::createLoadedResource(ResourceType_Text, new Text(), "t", "t", nullptr, -1);
    EXPECT_EQ(loader.saveResource(notRules.data(), sink, QStringLiteral("/d/r.rules"), error, false, nullptr),
              AssetLoader::WrongAssetType);
    EXPECT_EQ(error, QStringLiteral("Resource asset is not a rule-set:\n    '/d/r.rules'"));
}

namespace {
using DocumentRuleSetTest = VarsTest::RulesFixture;
} // namespace

TEST_F(DocumentRuleSetTest, TheSelectedRuleSetResolvesAndIsKeptOnSaveAndOpen)
{
    EXPECT_FALSE(document->ruleSet());
    auto *rulesAsset = new VariationFilterAsset();
    rulesAsset->setFilterText(QStringLiteral("{ A.b = 1 }"));
    // The project's own rule set folder is used when there is one; otherwise the test adds a
    // folder.
    const ResourceSP folder = project->ruleSetDirectory().resource()
                                  ? project->ruleSetDirectory().resource()
                                  : addChild(projectFolder, "Rulesets", ResourceType_Directory);
    const ResourceSP resource = addChild(folder, "Default.rules", ResourceType_RuleSet, rulesAsset);
    document->setSelectedRuleSet(ResourceHandle(resource));
    // The document gives out the asset's rule set itself, not a copy, so the pointers are equal.
    EXPECT_EQ(document->ruleSet(), rulesAsset->ruleSet());

    VariationRuleSet direct;
    document->setRuleSet(&direct);
    EXPECT_EQ(document->ruleSet(), &direct) << "a rule set given directly comes first";
    // The directly given set lives on the stack, so it is taken out before the test goes on. With
    // none given, the selected resource counts again.
    document->setRuleSet(nullptr);

    // A resource of another kind gives none.
    const ResourceSP text = addChild(projectFolder, "t.txt", ResourceType_Text, new Text());
    document->setSelectedRuleSet(ResourceHandle(text));
    EXPECT_FALSE(document->ruleSet());
    // The selection is put back because the document written next has to carry it.
    document->setSelectedRuleSet(ResourceHandle(resource));

    DocumentWriter writer(document.data());
    const QByteArray bytes = writer.writeJson(nullptr);
    const DocumentSP opened(new Document(project.data()));
    DocumentReader reader(opened.data());
    reader.readJson(bytes);
    EXPECT_EQ(opened->selectedRuleSet().stringIdentifier(), resource->absoluteStringId());
    // The second document belongs to the same project, so the stored identifier leads back to the
    // resource already loaded and to the very same rule set object.
    EXPECT_EQ(opened->ruleSet(), rulesAsset->ruleSet());
}
