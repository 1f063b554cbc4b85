/*
 * Checks that registerMetaTypes() makes the model's types usable through Qt's run-time type
 * system. One test looks type names up in QMetaType, one sends counted pointers and handles
 * through QVariant and registered converters while watching the reference counts, and one walks a
 * vector of swatches as a generic sequence. Each test calls registerMetaTypes() itself, so none
 * needs another to run first. Warnings raised by a repeated registration pass through a message
 * handler into one file-wide list, which the first test then expects to be empty.
 */
#include "model/MetaTypes.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"
#include "model/base/Table.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/canvas/oblivematerialreference.h"

#include <gtest/gtest.h>

#include <QSequentialIterable>
#include <QStringList>
#include <QVariant>
#include <QVector>

using namespace Hueloom;

namespace {

// Global because qInstallMessageHandler takes a plain function pointer, so the handler cannot
// carry a captured list.
QStringList s_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info output is let go, so harmless chatter cannot fail the emptiness check;
    // warnings and worse are kept.
    if (type != QtDebugMsg && type != QtInfoMsg)
        s_warnings << message;
}

} // namespace

// Every name the program relies on is known after registration, keeps its
// number and registers nothing twice when asked again.
TEST(MetaTypesTest, EveryModelTypeIsRegisteredOnce)
{
    // Another test in the same process may have registered the types already; the expectations
    // below hold either way.
    registerMetaTypes();
    // Looked up exactly as spelled, namespace and alias included. Renaming an alias or moving it
    // to another namespace therefore needs a change here too.
    const char *const names[] = {
        "QSet<QString>",
        "Hueloom::ObjectLocked",
        "Hueloom::ObjectLocked*",
        "Hueloom::ObjectSP",
        "Hueloom::Object*",
        "Hueloom::AssetSP",
        "Hueloom::LinkSP",
        "Hueloom::PaletteSP",
        "Hueloom::PropertyReferenceSP",
        "Hueloom::SwatchSP",
        "Hueloom::SwatchReferenceSP",
        "Hueloom::TableSP",
        "Hueloom::Table*",
        "Hueloom::TextSP",
        "Hueloom::TextureSP",
        "Hueloom::VectorImageSP",
        "QVector<Hueloom::SwatchSP>",
        "QVector<Hueloom::TextureSP>",
        "Hueloom::Colors::ColorSpace",
        "Hueloom::Canvas::BaseItemSP",
        "Hueloom::Canvas::BaseItemStateSP",
        "Hueloom::Canvas::BaseItemReferenceSP",
        "Hueloom::Canvas::ColorAssignmentSP",
        "Hueloom::Canvas::ContactSheetItemSP",
        "Hueloom::Canvas::ContactSheetItemStateSP",
        "Hueloom::Canvas::SlxItemSP",
        "Hueloom::Canvas::SlxItemStateSP",
        "Hueloom::Canvas::DocumentSP",
        "Hueloom::Canvas::EdgeAnchorSP",
        "Hueloom::Canvas::GroupItemSP",
        "Hueloom::Canvas::GroupItemStateSP",
        "Hueloom::Canvas::ImageItemSP",
        "Hueloom::Canvas::ImageItemStateSP",
        "Hueloom::Canvas::LinkedItemsGroupSP",
        "Hueloom::Canvas::LinkedSheetsSP",
        "Hueloom::Canvas::LiveMaterialSP",
        "Hueloom::Canvas::LiveMaterialReferenceSP",
        "Hueloom::Canvas::LiveMaterialStateSP",
        "Hueloom::Canvas::MultiPartItemSP",
        "Hueloom::Canvas::MultiPartItemStateSP",
        "Hueloom::Canvas::ObjectStateSP",
        "Hueloom::Canvas::ObjectWithStateSP",
        "Hueloom::Canvas::ProjectSP",
        "Hueloom::Canvas::RenderedCachedItemStateSP",
        "Hueloom::Canvas::RenderedItemSP",
        "Hueloom::Canvas::RenderedItemStateSP",
        "Hueloom::Canvas::SheetItemSP",
        "Hueloom::Canvas::SheetItemStateSP",
        "Hueloom::Canvas::VariationSP",
        "Hueloom::Canvas::PaletteItemSP",
        "Hueloom::Canvas::PaletteItemStateSP",
        "Hueloom::Canvas::TableItemSP",
        "Hueloom::Canvas::TableItemStateSP",
        "Hueloom::Canvas::TextItemSP",
        "Hueloom::Canvas::TextItemStateSP",
        "Hueloom::Canvas::EdgeAnchor::Edge",
        "Hueloom::Canvas::Consolidator::Mode",
        "Hueloom::Canvas::RenderedItem::ColorAssignmentPoint",
        "QList<Hueloom::Canvas::LiveMaterialSP>",
        "QList<Hueloom::Canvas::SheetItemSP>",
        "QList<Hueloom::Canvas::VariationSP>",
        "QSet<Hueloom::Canvas::ObjectState*>",
        "Hueloom::Solum::BasicEffectSP",
        "Hueloom::Solum::SlxAssetSP",
        "Hueloom::Solum::EffectSP",
        "Hueloom::Solum::FilterSP",
        "Hueloom::Solum::LightSP",
        "Hueloom::Solum::LightStateSP",
        "Hueloom::Solum::LookSP",
        "Hueloom::Solum::MaterialSP",
        "Hueloom::Solum::PartSP",
        "Hueloom::Solum::PartGroupSP",
        "Hueloom::Solum::PartStateSP",
        "Hueloom::Solum::ProjectSP",
        "Hueloom::Solum::ProjectRendererSP",
        "Hueloom::Solum::RenderSettingsSP",
        "Hueloom::Solum::TextureSetupSP",
        "Hueloom::Solum::ViewSP",
        "Hueloom::Solum::TextureReferenceManagerSP",
        "Hueloom::Solum::TextureReferenceManager*",
        "QList<Hueloom::Solum::PartSP>",
        "QList<Hueloom::Solum::PartGroupSP>",
        "QVector<Hueloom::Solum::EffectSP>",
        "QVector<Hueloom::Solum::FilterSP>",
        "QVector<Hueloom::Solum::LightSP>",
        "QVector<Hueloom::Solum::LightStateSP>",
        "QVector<Hueloom::Solum::LookSP>",
        "QVector<Hueloom::Solum::MaterialSP>",
        "QVector<Hueloom::Solum::PartStateSP>",
        "QVector<Hueloom::Solum::RenderSettingsSP>",
        "QVector<Hueloom::Solum::ViewSP>",
        "Hueloom::Brookhold::ResourceLocked",
        "Hueloom::Brookhold::ResourceLocked*",
        "Hueloom::Brookhold::ResourceFilter",
        "Hueloom::Brookhold::ResourceHandle",
        "Hueloom::Brookhold::ResourceHandleWeak",
        "Hueloom::Brookhold::ResourceHandleWeak*",
        "Hueloom::Brookhold::ManagerSP",
        "Hueloom::Brookhold::ResourceSP",
        "Hueloom::Brookhold::ResourceProviderSP",
        "Hueloom::Brookhold::RepositorySP",
        "Hueloom::Brookhold::EmbeddedRepositorySP",
        "Hueloom::Brookhold::DiskRepositorySP",
        "Hueloom::Brookhold::PythonRepositorySP",
        "Hueloom::Brookhold::TemporaryRepositorySP",
        "QList<int>",
        "QList<Hueloom::Brookhold::Repository*>",
        "OpenGL::TextureDataSP",
        "Hueloom::Vars::ExpressionRow*",
        "Hueloom::Vars::VariationFilterAssetSP",
        "Oberline::Linewright::ShapeIP",
    };
    // Runs parallel to names: ids[i] belongs to names[i]. EXPECT_NE does not leave the loop, so a
    // failed lookup still appends its id and the two stay aligned.
    QList<int> ids;
    for (const char *name : names) {
        // QMetaType::type answers UnknownType for a name that is not registered.
        const int id = QMetaType::type(name);
        EXPECT_NE(id, int(QMetaType::UnknownType)) << name;
        ids << id;
    }

    // Cleared and hooked up right before the second call, so the list holds just what the repeated
    // registration has to say.
    s_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    registerMetaTypes();
    // Put back before the expectations, so later output takes its usual way again.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(s_warnings.isEmpty()) << s_warnings.join("\n").toStdString();
    // The same name must still lead to the same number; variants that already store the number
    // would otherwise be misread.
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(QMetaType::type(names[i]), ids[i]) << names[i];
}

TEST(MetaTypesTest, CountedPointersConvertAndHoldTheirReference)
{
    registerMetaTypes();
    const TableSP table(new Table());
    const QVariant held = QVariant::fromValue(table);
    // One reference is table's own, the other belongs to the copy stored inside the variant.
    ASSERT_EQ(table->numReferences(), 2u);
    ASSERT_TRUE(held.canConvert<ObjectSP>());
    {
        // The conversion builds a new counted pointer to the same object, so the count goes from 2
        // to 3 and drops back when the block ends.
        const ObjectSP object = held.value<ObjectSP>();
        EXPECT_EQ(object.data(), table.data());
        EXPECT_EQ(table->numReferences(), 3u);
    }
    EXPECT_EQ(table->numReferences(), 2u);
    // Reading a raw pointer out of the variant takes no reference, which is why the count is still
    // 2 afterwards.
    EXPECT_EQ(held.value<QObject *>(), table.data());
    EXPECT_EQ(held.value<Table *>(), table.data());
    EXPECT_EQ(table->numReferences(), 2u);

    // From a class pointer or QObject* back to the counted pointer.
    const QVariant plain = QVariant::fromValue(static_cast<QObject *>(table.data()));
    // The temporary TableSP counts on an object that table and held already own, so its end at the
    // semicolon does not delete the table.
    EXPECT_EQ(plain.value<TableSP>().data(), table.data());
    const PaletteSP palette(new Palette());
    // A palette is not a table: the conversion checks the class at run time and gives a null
    // pointer instead of a wrongly typed one.
    EXPECT_TRUE(QVariant::fromValue(static_cast<QObject *>(palette.data())).value<TableSP>().isNull());
    EXPECT_EQ(QVariant::fromValue(table.data()).value<TableSP>().data(), table.data());

    // Handles convert both ways.
    const Brookhold::ResourceHandle handle(QStringLiteral("/Repo/x"));
    const QVariant weak = QVariant::fromValue(Brookhold::ResourceHandleWeak(handle));
    // Asserted first, since value() on a variant that cannot convert would just return a default
    // handle and blur the cause of a failure.
    ASSERT_TRUE(weak.canConvert<Brookhold::ResourceHandle>());
    EXPECT_TRUE(QVariant::fromValue(handle).canConvert<Brookhold::ResourceHandleWeak>());
    // The identifier text is compared because it must come through the change of handle type
    // unaltered.
    EXPECT_EQ(QVariant::fromValue(handle).value<Brookhold::ResourceHandleWeak>().stringIdentifier(),
              QStringLiteral("/Repo/x"));
    EXPECT_EQ(weak.value<Brookhold::ResourceHandle>().stringIdentifier(), QStringLiteral("/Repo/x"));

    // A live material reference passes where a base item reference is asked for.
    const Canvas::LiveMaterialReferenceSP reference(new Canvas::LiveMaterialReference());
    // QMetaType::convert works on untyped pointers, so these numbers must name the true types of
    // reference and converted; a mismatch would write one type over another.
    const int from = QMetaType::type("Hueloom::Canvas::LiveMaterialReferenceSP");
    const int to = QMetaType::type("Hueloom::Canvas::BaseItemReferenceSP");
    ASSERT_TRUE(QMetaType::hasRegisteredConverterFunction(from, to));
    {
        // Starts null and is filled by the converter. It then holds the second reference, and
        // leaving the block brings the count back to 1.
        Canvas::BaseItemReferenceSP converted;
        ASSERT_TRUE(QMetaType::convert(&reference, from, &converted, to));
        EXPECT_EQ(converted.data(), reference.data());
        EXPECT_EQ(reference->numReferences(), 2u);
    }
    EXPECT_EQ(reference->numReferences(), 1u);
}

TEST(MetaTypesTest, SwatchVectorsWalkAsSequences)
{
    registerMetaTypes();
    const QVector<SwatchSP> swatches{SwatchSP(new Swatch(QColor(Qt::red))), SwatchSP(new Swatch(QColor(Qt::blue)))};
    const QVariant held = QVariant::fromValue(swatches);
    // Qt offers this conversion for a sequential container once its element type is known to the
    // meta-type system.
    ASSERT_TRUE(held.canConvert<QVariantList>());
    // The iterable reads the vector inside held without copying it, so held must outlive the loop.
    const QSequentialIterable iterable = held.value<QSequentialIterable>();
    EXPECT_EQ(iterable.size(), 2);
    QList<QColor> colours;
    for (const QVariant &item : iterable)
        colours << item.value<SwatchSP>()->color();
    // Red before blue: the walk keeps the order of the vector.
    EXPECT_EQ(colours, (QList<QColor>{QColor(Qt::red), QColor(Qt::blue)}));
}
