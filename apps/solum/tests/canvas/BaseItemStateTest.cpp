#include "CanvasTestSupport.h"

#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obgroupitem.h"

#include <QPointer>
#include <QSignalSpy>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace CanvasTest;

namespace {

class BaseItemStateTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        images = addChild(projectFolder, QStringLiteral("images"), ResourceType_Directory);
        for (const char *name : {"a.png", "b.png"}) {
            auto *asset = new Asset();
            asset->setName(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0));
            addChild(images, QString::fromLatin1(name), ResourceType_Image, asset);
        }
        box = addBox(sheet.data());
        box->setBrookhold(ResourceHandle(images));
        seven = addVariation(sheet, 7, QStringLiteral("Seven"));
        sheet->workingVariation()->addObject(box.data());
        seven->addObject(box.data());
        working = sheet->workingVariation()->getStateFor<BoxState>(box.data(), false);
        inSeven = seven->getStateFor<BoxState>(box.data(), false);
    }

    ResourceSP images;
    BoxItemSP box;
    VariationSP seven;
    BoxStateSP working;
    BoxStateSP inSeven;
};

// Logs the notices it hears; may let another state go, or make one, while
// it hears one.
class NoticeProbe : public BaseItemState
{
public:
    NoticeProbe(const QString &name, BaseItem *item, Variation *variation, QStringList &log)
        : BaseItemState(item, variation)
        , m_name(name)
        , m_log(log)
    {
    }

    QRectF localBoundingBox() override { return QRectF(); }

    ObjectPointer<NoticeProbe> dropped;
    std::function<void()> whileTold;

protected:
    void onItemNotice(int notice, BaseItem *parent) override
    {
        if (notice == BaseItem::LocalTransformNotice)
            m_log << m_name;
        dropped.reset();
        if (whileTold)
            std::exchange(whileTold, nullptr)();
        BaseItemState::onItemNotice(notice, parent);
    }

private:
    QString m_name;
    QStringList &m_log;
};

} // namespace

TEST_F(BaseItemStateTest, NewStateSelectsTheFirstVariant)
{
    ASSERT_TRUE(working);
    EXPECT_EQ(working->variantIndex(), 0);
    EXPECT_EQ(working->variantCount(), 2);
    EXPECT_EQ(working->variant().stringIdentifier(), QStringLiteral("/Repo/Proj/images/a.png"));
    ASSERT_TRUE(working->asset());
    EXPECT_EQ(working->asset()->name(), QStringLiteral("a"));
    EXPECT_EQ(working->owningItem(), box.data());

    BoxItemSP empty = addBox(sheet.data());
    const BoxStateSP state(new BoxState(empty.data(), seven.data()));
    EXPECT_TRUE(state->variant().stringIdentifier().isEmpty());
    EXPECT_EQ(state->variantCount(), 0);
    EXPECT_TRUE(state->asset().isNull());
}

TEST_F(BaseItemStateTest, VariantChangeDropsTheAssetAndSignalsInOrder)
{
    ASSERT_TRUE(working->asset());
    QStringList order;
    // Declared last: its connections end before the captured locals go.
    QObject listening;
    QObject::connect(working.data(), &BaseItemState::assetChanged, &listening, [&] { order << "asset"; });
    QObject::connect(working.data(), &BaseItemState::variantChanged, &listening, [&] { order << "variant"; });
    working->source()->setVariantIndex(1);
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.mid(0, 2), (QStringList{"asset", "variant"}));
    EXPECT_EQ(working->asset()->name(), QStringLiteral("b"));
    // The other variation keeps its own selection.
    EXPECT_EQ(inSeven->asset()->name(), QStringLiteral("a"));
}

TEST_F(BaseItemStateTest, ListenersOfTheStatesVariantAndTransformFindTheStateCaughtUp)
{
    QStringList assets;
    QList<float> itemRotations;
    // Declared last: its connections end before the captured locals go.
    QObject listening;
    QObject::connect(working->source(), &Variant::variantChanged, &listening,
                     [&] { assets << (working->asset() ? working->asset()->name() : QString()); });
    QObject::connect(inSeven->localTransform(), &Transform::objectChanged, &listening,
                     [&] { itemRotations << box->localTransform()->rotation(); });
    working->source()->setVariantIndex(1);
    inSeven->localTransform()->setRotation(25);
    ASSERT_FALSE(assets.isEmpty());
    EXPECT_EQ(assets.first(), QStringLiteral("b"));
    ASSERT_FALSE(itemRotations.isEmpty());
    EXPECT_EQ(itemRotations.first(), 25.0f);
}

TEST_F(BaseItemStateTest, VariantKeptPastItsStateGoesOnWithoutIt)
{
    BoxStateSP state(new BoxState(box.data(), seven.data()));
    const VariantSP kept(state->source());
    state = nullptr;
    QSignalSpy changed(kept.data(), &Variant::variantChanged);
    kept->setVariantIndex(1);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(kept->variant(false).stringIdentifier(), QStringLiteral("/Repo/Proj/images/b.png"));
}

TEST_F(BaseItemStateTest, ItemBrookholdReachesEveryState)
{
    const ResourceSP more = addChild(projectFolder, QStringLiteral("more"), ResourceType_Directory);
    addChild(more, QStringLiteral("c.png"), ResourceType_Image, new Asset());
    box->setBrookhold(ResourceHandle(more));
    for (const BoxStateSP &state : {working, inSeven}) {
        EXPECT_EQ(state->source()->brookhold().stringIdentifier(), more->absoluteStringId());
        EXPECT_EQ(state->variant().stringIdentifier(), QStringLiteral("/Repo/Proj/more/c.png"));
    }
}

TEST_F(BaseItemStateTest, AssetPrefixedPropertiesReachTheAsset)
{
    EXPECT_EQ(working->property(QStringLiteral("asset.name")).toString(), QStringLiteral("a"));
    EXPECT_TRUE(working->setProperty(QStringLiteral("asset.name"), QStringLiteral("renamed")));
    EXPECT_EQ(working->asset()->name(), QStringLiteral("renamed"));
    // Without the point it is an ordinary lookup.
    EXPECT_TRUE(working->property(QStringLiteral("assetPtr")).isValid());
    EXPECT_EQ(working->property(QStringLiteral("assetname")), QVariant());

    BoxItemSP empty = addBox(sheet.data());
    const BoxStateSP none(new BoxState(empty.data(), seven.data()));
    const QVariant missing = none->property(QStringLiteral("asset.name"));
    EXPECT_EQ(missing.type(), QVariant::String);
    EXPECT_TRUE(missing.toString().isNull());
    EXPECT_FALSE(none->setProperty(QStringLiteral("asset.name"), QStringLiteral("x")));
}

TEST_F(BaseItemStateTest, LocalTransformsStayEqualAcrossItemAndStates)
{
    inSeven->localTransform()->setRotation(40);
    EXPECT_EQ(box->localTransform()->rotation(), 40.0f);
    EXPECT_EQ(working->localTransform()->rotation(), 40.0f);
    box->localTransform()->setPosition(QVector2D(3, 9));
    EXPECT_EQ(inSeven->localTransform()->position(), QVector2D(3, 9));
    EXPECT_EQ(working->localTransform()->position(), QVector2D(3, 9));
}

TEST_F(BaseItemStateTest, EqualityCollectorsAndCloneFinalisation)
{
    EXPECT_TRUE(working->equals(inSeven.data()));
    inSeven->source()->setVariantIndex(1);
    EXPECT_FALSE(working->equals(inSeven.data()));
    ObjectStateSP plain(new ObjectState(box.data(), seven.data()));
    EXPECT_FALSE(working->equals(plain.data()));

    QList<VariantOwnership> variants;
    working->collectVariants(variants, true);
    EXPECT_TRUE(variants.isEmpty());
    working->collectVariants(variants, false);
    ASSERT_EQ(variants.size(), 1);
    EXPECT_EQ(variants.first().owner, working.data());

    // A clone for another variation of the same item repoints nothing.
    box->setEmbeddedSource(ResourceHandle(QStringLiteral("/Repo/Proj/Assets/Image")));
    const BoxStateSP clone(working->clone(box.data(), seven.data()));
    EXPECT_EQ(clone->source()->brookhold().stringIdentifier(), images->absoluteStringId());
    EXPECT_TRUE(clone->equals(working.data()));
}

TEST_F(BaseItemStateTest, WorldTransformFollowsTheParentStateOrIdentity)
{
    GroupItemSP group(new GroupItem(document.data()));
    group->insertToParent(sheet.data(), -1, false);
    BoxItemSP child = addBox(group.data(), QRectF(0, 0, 4, 2));
    Variation *workingVariation = sheet->workingVariation();
    const BoxStateSP childState(new BoxState(child.data(), seven.data()));
    // The parent has no state anywhere yet: identity.
    EXPECT_TRUE(childState->worldTransform()->transform().isIdentity());

    workingVariation->addObject(group.data());
    group->localTransform()->setPosition(QVector2D(100, 50));
    child->localTransform()->setPosition(QVector2D(1, 1));
    // Seven has no state of the group: the working one places the child.
    EXPECT_EQ(childState->worldTransform()->position(), QVector2D(101, 51));
    EXPECT_EQ(childState->worldBoundingBox(), QRectF(101, 51, 4, 2));

    QSignalSpy worldPosition(childState->worldTransform(), &Transform::positionChanged);
    group->localTransform()->setRotation(90);
    EXPECT_EQ(worldPosition.count(), 1);
}

// However a copied state's world transform is first reached, it shows where
// the state is, lives on the state's thread and hears the parent's and its
// own changes made after, and stays the same object.
TEST_F(BaseItemStateTest, AWorldTransformFirstReachedLateIsPlacedAndHeard)
{
    struct Case
    {
        const char *how;
        std::function<Transform *(BoxState &)> reach;
    };
    const std::vector<Case> cases{
        {"the call", [](BoxState &s) { return s.worldTransform(); }},
        {"the const call",
         [](BoxState &s) { return const_cast<Transform *>(static_cast<const BoxState &>(s).worldTransform()); }},
        {"the property", [](BoxState &s) { return s.property("worldTransform").value<Transform *>(); }},
        {"another thread",
         [](BoxState &s) {
             Transform *found = nullptr;
             std::thread([&] { found = s.worldTransform(); }).join();
             return found;
         }},
    };
    GroupItemSP group(new GroupItem(document.data()));
    group->insertToParent(sheet.data(), -1, false);
    BoxItemSP child = addBox(group.data(), QRectF(0, 0, 4, 2));
    sheet->workingVariation()->addObject(group.data());
    sheet->workingVariation()->addObject(child.data());
    const BoxStateSP original = sheet->workingVariation()->getStateFor<BoxState>(child.data(), false);
    ASSERT_TRUE(original);
    for (const Case &c : cases) {
        group->localTransform()->setPosition(QVector2D(100, 50));
        group->localTransform()->setRotation(0);
        child->localTransform()->setPosition(QVector2D(1, 1));
        const BoxStateSP copy(original->clone(child.data(), sheet->workingVariation()));
        // The parent moves before anything reached the copy's world transform.
        group->localTransform()->setPosition(QVector2D(200, 70));
        Transform *world = c.reach(*copy);
        ASSERT_NE(world, nullptr) << c.how;
        EXPECT_EQ(world->position(), QVector2D(201, 71)) << c.how;
        EXPECT_EQ(copy->worldBoundingBox(), QRectF(201, 71, 4, 2)) << c.how;
        EXPECT_EQ(world->thread(), copy->thread()) << c.how;
        EXPECT_EQ(copy->worldTransform(), world) << c.how;
        EXPECT_EQ(copy->property("worldTransform").value<Transform *>(), world) << c.how;

        QSignalSpy position(world, &Transform::positionChanged);
        QSignalSpy rotation(world, &Transform::rotationChanged);
        group->localTransform()->setRotation(90);
        EXPECT_EQ(rotation.count(), 1) << c.how;
        EXPECT_EQ(position.count(), 1) << c.how;
        copy->localTransform()->setPosition(QVector2D(3, 1));
        EXPECT_EQ(position.count(), 2) << c.how;
        EXPECT_TRUE(qFuzzyCompare(world->transform(),
                                  group->localTransform()->transform() * copy->localTransform()->transform()))
            << c.how;
    }
}

// The item tells its states in the order they were made and ahead of
// noticeForStates's receivers; a state gone during a notice hears no more
// of it, and one made during it hears the next.
TEST_F(BaseItemStateTest, StatesHearTheItemsNoticesInOrderAndFirst)
{
    QStringList log;
    float rotationHeard = 0.0f;
    QObject listening;
    QObject::connect(box.data(), &BaseItem::noticeForStates, &listening, [&](int notice, BaseItem *) {
        if (notice != BaseItem::LocalTransformNotice)
            return;
        log << QStringLiteral("receiver");
        rotationHeard = working->localTransform()->rotation();
    });
    const ObjectPointer<NoticeProbe> first(new NoticeProbe(QStringLiteral("first"), box.data(), seven.data(), log));
    ObjectPointer<NoticeProbe> second(new NoticeProbe(QStringLiteral("second"), box.data(), seven.data(), log));
    ObjectPointer<NoticeProbe> third;
    QPointer<NoticeProbe> watched(second.data());
    first->dropped = second;
    second.reset();
    first->whileTold = [&] {
        third = ObjectPointer<NoticeProbe>(new NoticeProbe(QStringLiteral("third"), box.data(), seven.data(), log));
    };

    box->localTransform()->setRotation(10);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(log, (QStringList{"first", "receiver"}));
    EXPECT_EQ(rotationHeard, 10.0f);

    log.clear();
    box->localTransform()->setRotation(20);
    EXPECT_EQ(log, (QStringList{"first", "third", "receiver"}));

    log.clear();
    {
        const QSignalBlocker blocker(box.data());
        box->localTransform()->setRotation(30);
    }
    EXPECT_TRUE(log.isEmpty());
}
