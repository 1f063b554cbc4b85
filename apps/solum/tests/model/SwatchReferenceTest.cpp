#include "RepositoryFixture.h"

#include "model/base/Palette.h"
#include "model/base/PaletteProvider.h"
#include "model/base/Swatch.h"
#include "model/base/SwatchReference.h"
#include "model/brookhold/ResourceHandle.h"

#include <QSignalSpy>

using namespace ColourTest;

namespace {

// Stands for a variation: an asset that has one palette in effect.
class TestProvider : public Asset, public PaletteProvider
{
    Q_OBJECT

public:
    ResourceHandle effectivePalette() const override { return palette; }
    void select(const ResourceHandle &handle)
    {
        palette = handle;
        emit selectedPaletteChanged();
    }

    ResourceHandle palette;

signals:
    void selectedPaletteChanged();
};

class SwatchReferenceTest : public RepositoryFixture
{
protected:
    void SetUp() override
    {
        RepositoryFixture::SetUp();
        repository = addRepository(QStringLiteral("Repo"));
        first = makePalette(QStringLiteral("first.jpl"), {Qt::red, Qt::blue, Qt::yellow});
        second = makePalette(QStringLiteral("second.jpl"), {Qt::black, Qt::green});
    }

    // A reference to the swatch at index of the provider's palette.
    static SwatchReferenceSP referenceInto(TestProvider &provider, int index)
    {
        const SwatchReferenceSP reference(new SwatchReference());
        reference->setVariantIndex(index);
        reference->setPaletteProviderObject(&provider);
        return reference;
    }

    ResourceSP makePalette(const QString &name, const QList<QColor> &colors)
    {
        const ResourceSP palette = addChild(ResourceSP(repository.data()), name, ResourceType_Palette, new Palette());
        int i = 0;
        for (const QColor &color : colors)
            addChild(palette, QStringLiteral("%1 %2").arg(name).arg(++i), ResourceType_Swatch, new Swatch(color));
        return palette;
    }

    RepositorySP repository;
    ResourceSP first;
    ResourceSP second;
};

} // namespace

TEST_F(SwatchReferenceTest, FollowsTheProvidersPalette)
{
    TestProvider provider;
    provider.palette = ResourceHandle(first);
    const SwatchReferenceSP reference = referenceInto(provider, 1);
    EXPECT_EQ(reference->color(), QColor(Qt::blue));
    EXPECT_EQ(reference->name(), QStringLiteral("first.jpl 2"));
    EXPECT_EQ(reference->brookhold().stringIdentifier(), QStringLiteral("/Repo/first.jpl"));

    provider.select(ResourceHandle(second));
    EXPECT_EQ(reference->color(), QColor(Qt::green));
    EXPECT_EQ(reference->name(), QStringLiteral("second.jpl 2"));

    reference->setVariantIndex(0);
    EXPECT_EQ(reference->color(), QColor(Qt::black));
}

TEST_F(SwatchReferenceTest, NothingSelectedIsInvalid)
{
    TestProvider provider;
    provider.palette = ResourceHandle(second);
    const SwatchReferenceSP reference = referenceInto(provider, 1);
    ASSERT_TRUE(reference->color().isValid());

    QSignalSpy variantChanged(reference.data(), &SwatchReference::variantChanged);
    reference->setVariantIndex(5);
    EXPECT_FALSE(reference->color().isValid());
    EXPECT_EQ(reference->name(), QStringLiteral("[INVALID]"));
    ASSERT_GE(variantChanged.count(), 1);
    EXPECT_EQ(variantChanged.last().at(0).value<SwatchReference *>(), reference.data());

    // It recovers by itself.
    reference->setVariantIndex(0);
    EXPECT_EQ(reference->color(), QColor(Qt::black));
}

TEST_F(SwatchReferenceTest, ProviderByHandleAndByObjectReplaceEachOther)
{
    auto *provider = new TestProvider();
    provider->palette = ResourceHandle(first);
    const ResourceSP providerResource
        = addChild(ResourceSP(repository.data()), QStringLiteral("variation"), ResourceType_Unknown, provider);

    const SwatchReferenceSP reference(new SwatchReference());
    QSignalSpy changed(reference.data(), &SwatchReference::paletteProviderChanged);
    reference->setPaletteProvider(ResourceHandle(providerResource));
    EXPECT_EQ(reference->paletteProviderObject(), provider);
    EXPECT_EQ(reference->color(), QColor(Qt::red));
    const int afterFirst = changed.count();
    EXPECT_GE(afterFirst, 1);
    reference->setPaletteProvider(ResourceHandle(providerResource));
    EXPECT_EQ(changed.count(), afterFirst);

    TestProvider direct;
    direct.palette = ResourceHandle(second);
    reference->setPaletteProviderObject(&direct);
    EXPECT_TRUE(reference->paletteProvider().stringIdentifier().isEmpty());
    EXPECT_EQ(reference->color(), QColor(Qt::black));

    reference->setPaletteProvider(ResourceHandle(providerResource));
    EXPECT_EQ(reference->paletteProviderObject(), provider);
    EXPECT_EQ(reference->color(), QColor(Qt::red));
}

// A reference's colour follows the palette: its thumbnail changes, the
// asset is not modified.
TEST_F(SwatchReferenceTest, AColourFollowedIsNoEdit)
{
    TestProvider provider;
    provider.palette = ResourceHandle(first);
    const SwatchReferenceSP reference = referenceInto(provider, 1);
    QStringList log;
    QObject::connect(reference.data(), &Object::thumbnailChanged, [&log] { log << QStringLiteral("thumbnail"); });
    QObject::connect(reference.data(), &Object::assetModified, [&log] { log << QStringLiteral("modified"); });
    QObject::connect(reference.data(), &Swatch::colorChanged, [&log] { log << QStringLiteral("color"); });
    const SwatchSP shown = qobject_cast<Swatch *>(first->childResources().at(1)->asset().data());
    ASSERT_TRUE(shown);
    shown->setColor(Qt::cyan);
    ASSERT_EQ(reference->color(), QColor(Qt::cyan));
    EXPECT_EQ(log, (QStringList{"thumbnail", "color"}));
}

TEST_F(SwatchReferenceTest, EqualityIgnoresTheStoredColour)
{
    TestProvider provider;
    provider.palette = ResourceHandle(first);
    const SwatchReferenceSP a(new SwatchReference());
    const SwatchReferenceSP b(new SwatchReference());
    for (const SwatchReferenceSP &reference : {a, b}) {
        reference->setVariantIndex(2);
        reference->setPaletteProviderObject(&provider);
    }
    b->setColor(Qt::magenta);
    EXPECT_TRUE(*a == *b);
    EXPECT_TRUE(Swatch::swatchesLogicalyEqual(a.data(), b.data()));
    b->setVariantIndex(1);
    EXPECT_FALSE(*a == *b);

    const SwatchSP plain(new Swatch(a->color()));
    EXPECT_FALSE(*a == *plain);
    EXPECT_TRUE(*plain == *a); // a plain swatch on the left compares colours

    // A copy keeps the selection; a provider given as an object is not
    // shared, only one given by handle is resolved again.
    const SwatchReferenceSP copy(a->clone(nullptr));
    EXPECT_EQ(copy->variantIndex(), 2);
    EXPECT_EQ(copy->brookhold().stringIdentifier(), a->brookhold().stringIdentifier());
    EXPECT_EQ(copy->paletteProviderObject(), nullptr);
    EXPECT_EQ(copy->color(), a->color());
    EXPECT_FALSE(*copy == *a);
}

TEST_F(SwatchReferenceTest, RenamingTheProvidersFolderUpdatesTheHandle)
{
    const SwatchReferenceSP reference(new SwatchReference());
    reference->setPaletteProvider(
        ResourceHandle(QStringLiteral("/Repo/Variations/v1"), static_cast<Resource *>(nullptr)));
    reference->replaceResource(ResourceHandle(QStringLiteral("/Repo/Other"), static_cast<Resource *>(nullptr)),
                               ResourceHandle(QStringLiteral("/Repo/Else"), static_cast<Resource *>(nullptr)));
    EXPECT_EQ(reference->paletteProvider().stringIdentifier(), QStringLiteral("/Repo/Variations/v1"));
    reference->replaceResource(ResourceHandle(QStringLiteral("/Repo/Variations"), static_cast<Resource *>(nullptr)),
                               ResourceHandle(QStringLiteral("/Repo/Looks"), static_cast<Resource *>(nullptr)));
    EXPECT_EQ(reference->paletteProvider().stringIdentifier(), QStringLiteral("/Repo/Looks/v1"));

    QList<Object *> users;
    reference->collectObjectsThatUseResourceHandle(
        ResourceHandle(QStringLiteral("/Repo/Looks"), static_cast<Resource *>(nullptr)), users);
    reference->collectObjectsThatUseResourceHandle(
        ResourceHandle(QStringLiteral("/Repo/Looks/v1"), static_cast<Resource *>(nullptr)), users);
    EXPECT_EQ(users, QList<Object *>{reference.data()});
    QList<ResourceHandle> used;
    reference->collectResourcesUsedByObject(used);
    reference->collectResourcesUsedByObject(used);
    EXPECT_EQ(used.size(), 1);
}

#include "SwatchReferenceTest.moc"

TEST_F(SwatchReferenceTest, ReportsItsVariantOnlyOnceBroken)
{
    TestProvider provider;
    provider.palette = ResourceHandle(first);
    const SwatchReferenceSP reference = referenceInto(provider, 1);
    ASSERT_EQ(reference->color(), QColor(Qt::blue));

    QList<Hueloom::Brookhold::VariantOwnership> all, broken;
    reference->collectVariants(all, false);
    reference->collectVariants(broken, true);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().owner, reference.data());
    EXPECT_TRUE(broken.isEmpty()) << "the variant still resolves";

    first->removeFromParent();
    reference->collectVariants(broken, true);
    ASSERT_EQ(broken.size(), 1);
    EXPECT_EQ(broken.first().variant, all.first().variant);
}
