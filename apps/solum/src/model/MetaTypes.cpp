/*
 * Fills Qt's process-wide meta-type registry with the model's types and the conversions between
 * their pointer forms. registerMetaTypes is the entry point and works through the types namespace
 * by namespace; for a counted class it calls pointerFamily, which registers the names and passes
 * lambdas to converter, while lists and sets go through container. Nothing is kept here: the state
 * is Qt's registry, looked up later by type name or id. The names are plain text that the compiler
 * cannot compare with the types, so a misspelt one compiles and shows only when a lookup at run
 * time finds nothing.
 */
#include "model/MetaTypes.h"

#include "base/Colors.h"
#include "base/Settings.h"
#include "model/base/Asset.h"
#include "model/base/Link.h"
#include "model/base/Object.h"
#include "model/base/ObjectLocked.h"
#include "model/base/Palette.h"
#include "model/base/PropertyReference.h"
#include "model/base/Swatch.h"
#include "model/base/SwatchReference.h"
#include "model/base/Table.h"
#include "model/base/Text.h"
#include "model/base/Texture.h"
#include "model/base/VectorImage.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/EmbeddedRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/PythonRepository.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceLocked.h"
#include "model/brookhold/ResourceProvider.h"
#include "model/brookhold/TemporaryRepository.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obrenderedcacheditemstate.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obbaseitemreference.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obconsolidator.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obedgeanchor.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/oblivematerial.h"
#include "model/canvas/oblivematerialreference.h"
#include "model/canvas/obobjectstate.h"
#include "model/canvas/obobjectwithstate.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obvariation.h"
#include "model/slx/BasicEffect.h"
#include "model/slx/Effect.h"
#include "model/slx/Filter.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"
#include "model/slx/RenderSettings.h"
#include "model/slx/SlxAsset.h"
#include "model/slx/TextureReferenceManager.h"
#include "model/slx/TextureSetup.h"
#include "model/slx/View.h"
#include "model/vars/ExpressionRow.h"
#include "model/vars/VariationFilterAsset.h"
#include "renderer/opengl/TextureData.h"
#include "renderer/slx/ProjectRenderer.h"
#include "shapes/Shape.h"

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QSharedPointer>
#include <QVector>

#include <type_traits>

// Counted pointers whose headers do not declare them as value types.
Q_DECLARE_METATYPE(Hueloom::ObjectLocked)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::VectorImage>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Canvas::ContactSheetItemState>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Canvas::GroupItemState>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Canvas::ImageItemState>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Canvas::MultiPartItemState>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Canvas::PaletteItemState>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Canvas::RenderedCachedItemState>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Canvas::RenderedItem>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Canvas::RenderedItemState>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Canvas::SheetItemState>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Canvas::SlxItemState>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Canvas::LiveMaterialReference>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Canvas::TableItemState>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Canvas::TextItemState>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Solum::BasicEffect>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Solum::SlxAsset>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Solum::ProjectRenderer>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Brookhold::Manager>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Brookhold::DiskRepository>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Brookhold::TemporaryRepository>)
Q_DECLARE_METATYPE(Oberline::Linewright::ShapeIP)

namespace Hueloom {

namespace {

// qMetaTypeId compiles only for types Qt knows by itself or that carry a Q_DECLARE_METATYPE, so a
// counted pointer needs that declaration in its header or above; having it in both places would be
// a redefinition. The call also registers a type that has no id yet, so the families may be listed
// in any order. Qt looks up a converter for the exact pair of types and does not chain two of
// them.
template <typename From, typename To, typename Function>
void converter(Function function)
{
    // Registering a conversion twice only warns; the first one stays.
    if (!QMetaType::hasRegisteredConverterFunction(qMetaTypeId<From>(), qMetaTypeId<To>()))
        QMetaType::registerConverter<From, To>(function);
}

// The counted pointer under its "SP" name, the class pointer, and the
// conversions between them, QObject* and the object base's pointer.
template <typename T>
void pointerFamily(const char *name)
{
    using SP = ObjectPointer<T>;
    // Ties the SP spelling to the type's id. moc records property and parameter types as text, so
    // a member declared with Hueloom::AssetSP is found by name only if this string is spelled the
    // same way.
    qRegisterMetaType<SP>(name);
    // Without an argument Qt takes the name from the class's meta object: for T = Asset it is
    // Hueloom::Asset*, the return type of the invokable Asset::clone. T must therefore be a
    // QObject class with Q_OBJECT, which qobject_cast below requires too.
    qRegisterMetaType<T *>();
    // The resulting class pointer holds no reference, so a value converted this way does not keep
    // the object alive.
    converter<SP, T *>([](const SP &pointer) { return pointer.data(); });
    // The count sits in the object itself, so a counted pointer made from a bare one joins the
    // existing holders instead of starting a count of its own.
    converter<T *, SP>([](T *pointer) { return SP(pointer); });
    converter<SP, QObject *>([](const SP &pointer) -> QObject * { return pointer.data(); });
    // qobject_cast gives null for an object of another class, yet Qt still reports the conversion
    // as done. A QObject* that is no Asset, read as AssetSP, yields a null AssetSP, so callers
    // have to test the pointer and not just the success of the conversion.
    converter<QObject *, SP>([](QObject *object) { return SP(qobject_cast<T *>(object)); });
    // For T = Object, SP already is ObjectSP, and the pair would convert a type to itself.
    if constexpr (!std::is_same<T, Object>::value)
        converter<SP, ObjectSP>([](const SP &pointer) { return ObjectSP(pointer.data()); });
}

// The element type must be known to Qt; QList, QVector and QSet of it then need no
// Q_DECLARE_METATYPE. Through the generic sequence, code that holds only a QVariant can walk the
// elements, and the family conversions apply to each of them again.
template <typename T>
void container(const char *name)
{
    // Qt adds the conversion to a generic sequence with the registration.
    qRegisterMetaType<T>(name);
}

} // namespace

// A repeated call leaves the registry as it is because Qt answers a known name with its existing
// id and converter skips a known pair. The call has to come before the first queued connection
// made by signature text: Qt refuses such a connection while an argument type has no id.
void registerMetaTypes()
{
    container<QSet<QString>>("QSet<QString>");
    // ObjectLocked gets no family: the value and its pointer are registered separately, and no
    // conversion joins them here.
    qRegisterMetaType<ObjectLocked>("Hueloom::ObjectLocked");
    qRegisterMetaType<ObjectLocked *>("Hueloom::ObjectLocked*");
    pointerFamily<Object>("Hueloom::ObjectSP");

    // To add a counted class, include its header, declare its SP type above if the header does
    // not, and add a family line in its namespace's block. A forward declaration is not enough,
    // because the upcast to QObject* and qobject_cast need the whole class.
    pointerFamily<Asset>("Hueloom::AssetSP");
    pointerFamily<Link>("Hueloom::LinkSP");
    pointerFamily<Palette>("Hueloom::PaletteSP");
    pointerFamily<PropertyReference>("Hueloom::PropertyReferenceSP");
    pointerFamily<Swatch>("Hueloom::SwatchSP");
    pointerFamily<SwatchReference>("Hueloom::SwatchReferenceSP");
    pointerFamily<Table>("Hueloom::TableSP");
    pointerFamily<Text>("Hueloom::TextSP");
    pointerFamily<Texture>("Hueloom::TextureSP");
    pointerFamily<VectorImage>("Hueloom::VectorImageSP");
    container<QVector<SwatchSP>>("QVector<Hueloom::SwatchSP>");
    container<QVector<TextureSP>>("QVector<Hueloom::TextureSP>");
    qRegisterMetaType<Colors::ColorSpace>("Hueloom::Colors::ColorSpace");

    {
        using namespace Canvas;
        // The using directive ends with this block, which keeps equal short names apart: Project
        // is Canvas::Project here and Solum::Project in the next block. The strings are not
        // affected by it and must spell out the full namespace.
        pointerFamily<BaseItem>("Hueloom::Canvas::BaseItemSP");
        pointerFamily<BaseItemState>("Hueloom::Canvas::BaseItemStateSP");
        pointerFamily<BaseItemReference>("Hueloom::Canvas::BaseItemReferenceSP");
        pointerFamily<ColorAssignment>("Hueloom::Canvas::ColorAssignmentSP");
        pointerFamily<ContactSheetItem>("Hueloom::Canvas::ContactSheetItemSP");
        pointerFamily<ContactSheetItemState>("Hueloom::Canvas::ContactSheetItemStateSP");
        pointerFamily<SlxItem>("Hueloom::Canvas::SlxItemSP");
        pointerFamily<SlxItemState>("Hueloom::Canvas::SlxItemStateSP");
        pointerFamily<Document>("Hueloom::Canvas::DocumentSP");
        pointerFamily<EdgeAnchor>("Hueloom::Canvas::EdgeAnchorSP");
        pointerFamily<GroupItem>("Hueloom::Canvas::GroupItemSP");
        pointerFamily<GroupItemState>("Hueloom::Canvas::GroupItemStateSP");
        pointerFamily<ImageItem>("Hueloom::Canvas::ImageItemSP");
        pointerFamily<ImageItemState>("Hueloom::Canvas::ImageItemStateSP");
        pointerFamily<LinkedItemsGroup>("Hueloom::Canvas::LinkedItemsGroupSP");
        pointerFamily<LinkedSheets>("Hueloom::Canvas::LinkedSheetsSP");
        pointerFamily<LiveMaterial>("Hueloom::Canvas::LiveMaterialSP");
        pointerFamily<LiveMaterialReference>("Hueloom::Canvas::LiveMaterialReferenceSP");
        pointerFamily<LiveMaterialState>("Hueloom::Canvas::LiveMaterialStateSP");
        pointerFamily<MultiPartItem>("Hueloom::Canvas::MultiPartItemSP");
        pointerFamily<MultiPartItemState>("Hueloom::Canvas::MultiPartItemStateSP");
        pointerFamily<ObjectState>("Hueloom::Canvas::ObjectStateSP");
        pointerFamily<ObjectWithState>("Hueloom::Canvas::ObjectWithStateSP");
        pointerFamily<Project>("Hueloom::Canvas::ProjectSP");
        pointerFamily<RenderedCachedItemState>("Hueloom::Canvas::RenderedCachedItemStateSP");
        pointerFamily<RenderedItem>("Hueloom::Canvas::RenderedItemSP");
        pointerFamily<RenderedItemState>("Hueloom::Canvas::RenderedItemStateSP");
        pointerFamily<SheetItem>("Hueloom::Canvas::SheetItemSP");
        pointerFamily<SheetItemState>("Hueloom::Canvas::SheetItemStateSP");
        pointerFamily<Variation>("Hueloom::Canvas::VariationSP");
        // A family converts only between its own class, QObject* and ObjectSP. This extra pair
        // lets a QVariant with a LiveMaterialReferenceSP be read directly as a
        // BaseItemReferenceSP; without it the value would have to go through QObject* in two
        // separate conversions.
        converter<LiveMaterialReferenceSP, BaseItemReferenceSP>(
            [](const LiveMaterialReferenceSP &reference) { return BaseItemReferenceSP(reference.data()); });
        pointerFamily<PaletteItem>("Hueloom::Canvas::PaletteItemSP");
        pointerFamily<PaletteItemState>("Hueloom::Canvas::PaletteItemStateSP");
        pointerFamily<TableItem>("Hueloom::Canvas::TableItemSP");
        pointerFamily<TableItemState>("Hueloom::Canvas::TableItemStateSP");
        pointerFamily<TextItem>("Hueloom::Canvas::TextItemSP");
        pointerFamily<TextItemState>("Hueloom::Canvas::TextItemStateSP");
        qRegisterMetaType<TextItem::WrapMode>("Hueloom::Canvas::TextItem::WrapMode");
        qRegisterMetaType<EdgeAnchor::Edge>("Hueloom::Canvas::EdgeAnchor::Edge");
        qRegisterMetaType<Consolidator::Mode>("Hueloom::Canvas::Consolidator::Mode");
        qRegisterMetaType<RenderedItem::ColorAssignmentPoint>("Hueloom::Canvas::RenderedItem::ColorAssignmentPoint");
        container<QList<LiveMaterialSP>>("QList<Hueloom::Canvas::LiveMaterialSP>");
        container<QList<SheetItemSP>>("QList<Hueloom::Canvas::SheetItemSP>");
        container<QList<VariationSP>>("QList<Hueloom::Canvas::VariationSP>");
        // Unlike the lists above, this set holds bare class pointers: it keeps none of the states
        // alive, and a copy waiting in a queued signal may outlive them.
        container<QSet<ObjectState *>>("QSet<Hueloom::Canvas::ObjectState*>");
    }

    {
        using namespace Solum;
        pointerFamily<BasicEffect>("Hueloom::Solum::BasicEffectSP");
        pointerFamily<SlxAsset>("Hueloom::Solum::SlxAssetSP");
        pointerFamily<Effect>("Hueloom::Solum::EffectSP");
        pointerFamily<Filter>("Hueloom::Solum::FilterSP");
        pointerFamily<Light>("Hueloom::Solum::LightSP");
        pointerFamily<LightState>("Hueloom::Solum::LightStateSP");
        pointerFamily<Look>("Hueloom::Solum::LookSP");
        pointerFamily<Material>("Hueloom::Solum::MaterialSP");
        pointerFamily<Part>("Hueloom::Solum::PartSP");
        pointerFamily<PartGroup>("Hueloom::Solum::PartGroupSP");
        pointerFamily<PartState>("Hueloom::Solum::PartStateSP");
        pointerFamily<Project>("Hueloom::Solum::ProjectSP");
        pointerFamily<ProjectRenderer>("Hueloom::Solum::ProjectRendererSP");
        pointerFamily<RenderSettings>("Hueloom::Solum::RenderSettingsSP");
        pointerFamily<TextureSetup>("Hueloom::Solum::TextureSetupSP");
        pointerFamily<View>("Hueloom::Solum::ViewSP");
        // QSharedPointer keeps its count outside the object, so pointerFamily does not fit: a
        // second QSharedPointer built from the bare pointer would start its own count and the
        // object would be deleted twice. No conversion from the class pointer to the shared one
        // may be added for that reason.
        qRegisterMetaType<QSharedPointer<TextureReferenceManager>>("Hueloom::Solum::TextureReferenceManagerSP");
        qRegisterMetaType<TextureReferenceManager *>();
        container<QList<PartSP>>("QList<Hueloom::Solum::PartSP>");
        container<QList<PartGroupSP>>("QList<Hueloom::Solum::PartGroupSP>");
        container<QVector<EffectSP>>("QVector<Hueloom::Solum::EffectSP>");
        container<QVector<FilterSP>>("QVector<Hueloom::Solum::FilterSP>");
        container<QVector<LightSP>>("QVector<Hueloom::Solum::LightSP>");
        container<QVector<LightStateSP>>("QVector<Hueloom::Solum::LightStateSP>");
        container<QVector<LookSP>>("QVector<Hueloom::Solum::LookSP>");
        container<QVector<MaterialSP>>("QVector<Hueloom::Solum::MaterialSP>");
        container<QVector<PartStateSP>>("QVector<Hueloom::Solum::PartStateSP>");
        container<QVector<RenderSettingsSP>>("QVector<Hueloom::Solum::RenderSettingsSP>");
        container<QVector<ViewSP>>("QVector<Hueloom::Solum::ViewSP>");
    }

    {
        using namespace Brookhold;
        // The manager's list of dangling handles is declared under this name.
        qRegisterMetaType<QList<QString>>("QList<QString>");
        // The int of resource types, as properties and signals name it.
        qRegisterMetaType<ResourceType>("Hueloom::Brookhold::ResourceType");
        qRegisterMetaType<ResourceLocked>("Hueloom::Brookhold::ResourceLocked");
        qRegisterMetaType<ResourceLocked *>("Hueloom::Brookhold::ResourceLocked*");
        qRegisterMetaType<ResourceFilter>("Hueloom::Brookhold::ResourceFilter");
        qRegisterMetaType<ResourceFilter *>("Hueloom::Brookhold::ResourceFilter*");
        // Asset::replaceResource takes its handles as const references; moc drops the const and
        // the & from the recorded signature, so the plain value name covers them.
        qRegisterMetaType<ResourceHandle>("Hueloom::Brookhold::ResourceHandle");
        qRegisterMetaType<ResourceHandle *>("Hueloom::Brookhold::ResourceHandle*");
        qRegisterMetaType<ResourceHandleWeak>("Hueloom::Brookhold::ResourceHandleWeak");
        qRegisterMetaType<ResourceHandleWeak *>("Hueloom::Brookhold::ResourceHandleWeak*");
        pointerFamily<Manager>("Hueloom::Brookhold::ManagerSP");
        pointerFamily<Resource>("Hueloom::Brookhold::ResourceSP");
        pointerFamily<ResourceProvider>("Hueloom::Brookhold::ResourceProviderSP");
        pointerFamily<Repository>("Hueloom::Brookhold::RepositorySP");
        pointerFamily<EmbeddedRepository>("Hueloom::Brookhold::EmbeddedRepositorySP");
        pointerFamily<DiskRepository>("Hueloom::Brookhold::DiskRepositorySP");
        pointerFamily<PythonRepository>("Hueloom::Brookhold::PythonRepositorySP");
        pointerFamily<TemporaryRepository>("Hueloom::Brookhold::TemporaryRepositorySP");
        converter<ResourceHandleWeak, ResourceHandle>(
            [](const ResourceHandleWeak &weak) { return ResourceHandle(weak); });
        converter<ResourceHandle, ResourceHandleWeak>(
            [](const ResourceHandle &handle) { return ResourceHandleWeak(handle); });
        container<QList<int>>("QList<int>");
        // Qt normalises the name on registration, so the blanks inside the angle brackets do not
        // matter. The list holds bare pointers and keeps no repository alive.
        container<QList<Repository *>>("QList< Hueloom::Brookhold::Repository* >");
    }

    // Names are matched as text, so this entry serves lookups spelled without the Hueloom::
    // prefix.
    qRegisterMetaType<OpenGL::TextureDataSP>("OpenGL::TextureDataSP");
    // Only the class pointer is registered, so a QVariant with a row does not own it.
    qRegisterMetaType<Vars::ExpressionRow *>();
    pointerFamily<Vars::VariationFilterAsset>("Hueloom::Vars::VariationFilterAssetSP");
    qRegisterMetaType<Oberline::Linewright::ShapeIP>("Oberline::Linewright::ShapeIP");
}

} // namespace Hueloom
