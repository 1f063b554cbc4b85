/*
 * Builds and searches the table that says, for each model class name, which properties are
 * followed for undo and under which label. Constant groups hold property sets that several classes
 * share; a ListBuilder joins them with a class's own entries, turns the C strings into QString and
 * translates labels, and buildTrackablePropertyTable stores the finished list under the class
 * name. A reader fetches a list with trackablePropertiesOf and then looks in it with
 * findTrackableProperty. Nothing here follows C++ inheritance: a class has just the entries joined
 * under its own name.
 */
#include "ui/canvas/TrackableProperty.h"

#include <QCoreApplication>

#include <initializer_list>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

// Holds plain literals, so the groups need no QString until a table is built. The label must not
// be a null pointer, because append reads its first character; a missing label is written as "".
struct Entry
{
    const char *name;
    const char *label; // translated unless empty or track-only
    int trackOnly;
};

using Group = std::initializer_list<Entry>;

// An initializer_list does not own its elements. The array behind it lives as long as the constant
// it initializes, which for these namespace-scope groups is the whole program; a group returned
// from a function or assigned later would point at elements already gone.
const Group kObjectGroup = {{"name", "Name Change", 0}, {"identifier", "Id Change", 0}};
const Group kAssetOwn = {{"stringIdentifier", "Id Change", 0}};
// Has name but not identifier, since item() leaves kObjectGroup out. localTransform has an empty
// label here; Hueloom::Canvas::LocalTransform has a list of its own below, with a label for each
// property.
const Group kItemGroup = {{"brookhold", "Item Source Changed", 0},
                          {"embeddedSource", "Embedded Source Change", 0},
                          {"name", "Name Change", 0},
                          {"isLocked", "Locked Change", 0},
                          {"isHidden", "Visible Change", 0},
                          {"localTransform", "", 0}};
const Group kItemStateGroup = {{"source", "Source Change", 1}, {"assetPtr", "Asset Change", 1}};
const Group kRenderedItemGroup
    = {{"size", "Size Change", 0},     {"blendMode", "Blending Change", 0}, {"opacity", "Opacity Change", 0},
       {"fillMode", "Fill Change", 0}, {"alignMode", "Align Change", 0},    {"displayMode", "Display Change", 0}};
// size is also in kRenderedItemGroup, under another label. SheetItem does not call rendered(); if
// it did so before adding this group, the first entry would win and size would read "Size Change"
// instead of "Set Size".
const Group kSheetGroup = {{"size", "Set Size", 0},
                           {"transparent", "Set Transparent", 0},
                           {"workingVariation", "Working Variation", 0},
                           {"selectedVariationId", "Select Variation", 0},
                           {"linkedSheet", "Referenced Sheet", 0}};

// Collects one class's list in call order, with each property name at most once. The adding
// methods return the builder itself so that calls can be chained. Copying a builder copies its
// list, which lets one class start from another's entries and extend them without altering the
// original.
class ListBuilder
{
public:
    // The first entry of a name wins: a later group can add names, but cannot relabel one or
    // change its trackOnly value. The order of the calls therefore matters as soon as two groups
    // share a name.
    ListBuilder &add(const Group &group)
    {
        for (const Entry &entry : group)
            append(entry);
        return *this;
    }
    ListBuilder &add(const TrackablePropertyList &list)
    {
        for (const TrackableProperty &property : list)
            if (!contains(property.name))
                m_list.append(property);
        return *this;
    }
    // Gives name, identifier and stringIdentifier, in this order. The last two share a label but
    // stay two entries, as duplicates are judged by name alone.
    ListBuilder &asset() { return add(kObjectGroup).add(kAssetOwn); }
    ListBuilder &item() { return add(kItemGroup); }
    ListBuilder &rendered() { return add(kRenderedItemGroup); }
    // A braced list passed here lives until the end of the calling expression; append has copied
    // its text into QString by then.
    ListBuilder &own(const Group &group) { return add(group); }
    TrackablePropertyList list() const { return m_list; }

private:
    // The comparison is exact and case-sensitive. A linear scan does for lists this short: the
    // longest, for TextItem, has 27 entries, made of 6 item, 6 rendered and 15 own ones.
    bool contains(const QString &name) const
    {
        for (const TrackableProperty &property : m_list)
            if (property.name == name)
                return true;
        return false;
    }
    void append(const Entry &entry)
    {
        const QString name = QString::fromLatin1(entry.name);
        if (contains(name))
            return;
        // An empty label stays empty and a track-only label stays as written, like "Source Change"
        // in kItemStateGroup. Translation happens now and not when the label is shown, so a table
        // keeps the language in force when it was built and has to be filled again after a change
        // of language.
        const bool translated = entry.label[0] != '\0' && entry.trackOnly == 0;
        // The context "QApplication" is part of the lookup key, so translation catalogues have to
        // list these labels under it. Without a match translate returns the source text, and the
        // English label is stored.
        const QString label
            = translated ? QCoreApplication::translate("QApplication", entry.label) : QString::fromLatin1(entry.label);
        m_list.append(TrackableProperty{name, label, entry.trackOnly});
    }

    TrackablePropertyList m_list;
};

} // namespace

// Each put replaces what its class name held before, which is why a second run ends with the same
// table. Entries under other class names in the passed table are left alone.
void buildTrackablePropertyTable(TrackablePropertyTable &table)
{
    // The builder may be a temporary of the calling expression; list() returns the list by value,
    // so nothing in the table refers to the builder afterwards.
    auto put = [&table](const char *className, const ListBuilder &builder) {
        table.insert(QString::fromLatin1(className), builder.list());
    };
    put("Hueloom::Object", ListBuilder().add(kObjectGroup));
    put("Hueloom::Asset", ListBuilder().asset());
    put("Hueloom::Solum::SlxAsset", ListBuilder().asset().own({{"metadata", "Metadata Change", 0}}));
    // This has to be a copy and not a reference, because the chained calls return a reference to a
    // temporary builder that is gone after this statement. Its six entries make up Part's list and
    // the start of PartGroup's seven.
    const ListBuilder part = ListBuilder().asset().own(
        {{"metadata", "Metadata Change", 0}, {"isLocked", "Locked Change", 0}, {"isHidden", "Visible Change", 0}});
    put("Hueloom::Solum::Part", part);
    put("Hueloom::Solum::PartGroup", ListBuilder(part).own({{"isCollapsed", "Collapsed Change", 0}}));
    // Without asset() or kObjectGroup, a change of a Link's name or identifier finds no entry
    // here.
    put("Hueloom::Link", ListBuilder().own({{"linkTarget", "Link Change", 0}}));
    put("Hueloom::Swatch", ListBuilder().asset().own({{"color", "Color Change", 0}}));
    // paletteProvider and brookhold carry the same label, so code that has to know which of them
    // changed must go by the name.
    put("Hueloom::SwatchReference", ListBuilder().own({{"paletteProvider", "Color Provider Change", 0},
                                                       {"brookhold", "Color Provider Change", 0},
                                                       {"variantIndex", "Color Variant Change", 0}}));
    put("Hueloom::Text", ListBuilder().asset().own({{"text", "Text Change", 0}}));
    put("Hueloom::Brookhold::Resource", ListBuilder().asset().own({{"assetPtr", "Asset Change", 1}}));
    put("Hueloom::PropertyReference", ListBuilder().own({{"trackedObjectPtr", "Tracked Object Change", 0},
                                                         {"trackedProperty", "Tracked Property Change", 0}}));
    // Shared start of two lists: BaseItemReference gets these three entries, LiveMaterialReference
    // the same three followed by trackedItemPartId.
    const ListBuilder itemReference = ListBuilder().own({{"trackedItemDocument", "Tracked Document Change", 0},
                                                         {"trackedItemId", "Tracked Item Change", 0},
                                                         {"trackedProperty", "Tracked Property Change", 0}});
    put("Hueloom::Canvas::BaseItemReference", itemReference);
    put("Hueloom::Canvas::LiveMaterialReference",
        ListBuilder(itemReference).own({{"trackedItemPartId", "Tracked Part Change", 0}}));
    put("Hueloom::Canvas::Document", ListBuilder().own({{"dpi", "DPI Change", 0}}));
    put("Hueloom::Canvas::LocalTransform", ListBuilder().own({{"rotation", "Rotation Change", 0},
                                                              {"position", "Position Change", 0},
                                                              {"scale", "Scale Change", 0},
                                                              {"zIndex", "Order Change", 0}}));
    put("Hueloom::Brookhold::Variant", ListBuilder().own({{"brookhold", "Brookhold Change", 0},
                                                          {"variant", "Variant Change", 0},
                                                          {"variantIndex", "Variant Change", 0}}));
    put("Hueloom::Canvas::Variation",
        ListBuilder().own({{"selectedPalette", "Select Palette", 0}, {"isHidden", "Visible Change", 0}}));
    put("Hueloom::Canvas::BaseItemState", ListBuilder().add(kItemStateGroup));
    put("Hueloom::Canvas::ContactSheetItem", ListBuilder().item().rendered().own({
                                                 {"referencedItemId", "Set Referenced Item", 0},
                                                 {"cropToAlpha", "Set Crop Referenced Item", 0},
                                                 {"fontFamily", "Set Font Family", 0},
                                                 {"fontPixelSize", "Set Font Size", 0},
                                                 {"borderWidth", "Set Border Width", 0},
                                                 {"numColumns", "Set Number of Columns", 0},
                                                 {"numRows", "Set Number of Rows", 0},
                                                 {"spacing", "Set Spacing", 0},
                                                 {"namePlacement", "Set Name Placement", 0},
                                             }));
    put("Hueloom::Canvas::SlxItem", ListBuilder().item().rendered().own({
                                        {"framebufferOutput", "Set SLX Render Mode", 0},
                                        {"renderOutput", "Set SLX Render Mode", 0},
                                        {"useAlphaChannel", "Set Use Alpha", 0},
                                        {"useMinimalLooks", "Set Use Minimal Looks", 0},
                                    }));
    // looks has no label but its trackOnly is 0, unlike source and assetPtr beside it: an empty
    // label does not make an entry track-only.
    put("Hueloom::Canvas::SlxItemState", ListBuilder().add(kItemStateGroup).own({{"looks", "", 0}}));
    // Without rendered() a group has no entries for size, blending or opacity, just the six of
    // kItemGroup.
    put("Hueloom::Canvas::GroupItem", ListBuilder().item());
    put("Hueloom::Canvas::ImageItem", ListBuilder().item().rendered().own({{"allowAnimation", "Set Animated", 0},
                                                                           {"framesPercent", "Set Percent", 0}}));
    put("Hueloom::Canvas::PaletteItem", ListBuilder().item().rendered().own({
                                            {"colorFormat", "Set Color Format", 0},
                                            {"drawMode", "Set Draw Mode", 0},
                                            {"layoutMode", "Set Layout Mode", 0},
                                            {"namePlacement", "Set Palette Name Placement", 0},
                                            {"swatchNamePlacement", "Set Swatch Name Placement", 0},
                                            {"colorPlacement", "Set Color Name Placement", 0},
                                            {"idPlacement", "Set ID Placement", 0},
                                            {"spacing", "Set Spacing", 0},
                                            {"radius", "Set Radius", 0},
                                            {"swatchIndex", "Set Swatch Index", 0},
                                            {"fontPixelSize", "Set Font Size", 0},
                                            {"fontFamily", "Set Font Family", 0},
                                        }));
    put("Hueloom::Canvas::SheetItem", ListBuilder().item().add(kSheetGroup));
    put("Hueloom::Canvas::TableItem", ListBuilder().item().rendered().own({
                                          {"referencedItemPtr", "Set Referenced Item", 0},
                                          {"tableMode", "Set Table Mode", 0},
                                          {"fontFamily", "Set Font Family", 0},
                                          {"fontPixelSize", "Set Font Size", 0},
                                          {"borderWidth", "Set Border Width", 0},
                                          {"numColumns", "Set Number of Columns", 0},
                                          {"numRows", "Set Number of Rows", 0},
                                          {"visibleColumns", "Set Visible Columns", 0},
                                          {"cellTitleColumn", "Set Cell Title Column", 0},
                                          {"maxWrapLines", "Set Max Wrap Lines", 0},
                                          {"wordWrap", "Set Wrapping", 0},
                                          {"elideEnabled", "Set Elide Enabled", 0},
                                      }));
    put("Hueloom::Canvas::TextItem", ListBuilder().item().rendered().own({
                                         {"referencedItemPtr", "Set Dynamic Text", 0},
                                         {"numbersPrecision", "Set Precision", 0},
                                         {"hideFileExtension", "Set Hide File Extension", 0},
                                         {"fitContent", "Set Fit Content", 0},
                                         {"wordWrap", "Set Wrapping", 0},
                                         {"textLeading", "Set Text Leading", 0},
                                         {"textAlign", "Set Text Align", 0},
                                         {"fontFamily", "Set Font Family", 0},
                                         {"fontPixelSize", "Set Font Size", 0},
                                         {"fontStyle", "Set Font Italic", 0},
                                         {"fontWeight", "Set Font Bold", 0},
                                         {"fontUnderline", "Set Font Underline", 0},
                                         {"fontTracking", "Set Font Tracking", 0},
                                         {"tableRow", "Row Change", 0},
                                         {"tableColumn", "Column Change", 0},
                                     }));
    put("Hueloom::Canvas::LinkedItemsGroup",
        ListBuilder().own({{"linkedItems", "Linked Items Change", 0}, {"materials", "Materials Change", 0}}));
    put("Hueloom::Canvas::LinkedSheets", ListBuilder().own({{"referencedSheetId", "Referenced Sheet", 0}}));
    put("Hueloom::Canvas::LiveMaterial", ListBuilder().own({{"materialPtr", "", 0},
                                                            {"embeddedSource", "Embedded Source Change", 0},
                                                            {"textureSource", "Set Texture", 0},
                                                            {"decalSource", "Set Decal", 0}}));
    // The same property names as in LiveMaterial, but with empty labels: a label depends on the
    // class a property is looked up under, not on the name alone.
    put("Hueloom::Canvas::LiveMaterialState", ListBuilder().own({{"textureSource", "", 0}, {"decalSource", "", 0}}));
    put("Hueloom::Solum::Material",
        ListBuilder().own({{"swatchPtr", "Color Change", 0}, {"textureSetupPtr", "", 0}, {"decalSetupPtr", "", 0}}));
    // An anchor's own edge is fixed when it is made; what is edited later is
    // its target and its distance.
    put("Hueloom::Canvas::EdgeAnchor", ListBuilder()
                                           .add(kObjectGroup)
                                           .own({{"targetItem", "Anchor Target Change", 0},
                                                 {"targetEdge", "Anchor Target Change", 0},
                                                 {"offset", "Change Offset", 0}}));
    put("Hueloom::Solum::TextureSetup", ListBuilder().own({
                                            {"blendingMode", "Blend Mode Change", 0},
                                            {"invert", "Inversion Change", 0},
                                            {"unpremultiplied", "Premultiplied Change", 0},
                                            {"opacity", "Opacity Change", 0},
                                            {"tint", "Tint Change", 0},
                                            {"veshColorBase", "Vesh Base Color Change", 0},
                                            {"scale", "Scale Change", 0},
                                            {"rotation", "Rotation Change", 0},
                                            {"translation", "Translation Change", 0},
                                            {"wrappingS", "Tiling Along S Change", 0},
                                            {"wrappingT", "Tiling Along T Change", 0},
                                            {"framesPercent", "Set Progress", 0},
                                            {"animate", "Set Animated", 0},
                                        }));
}

// The name has to match in full, namespaces included: "Hueloom::Solum::Part" is found, "Part" is
// not, and no base class is tried instead. The pointer leads into the table's own storage, so it
// must not be kept once the table is changed or destroyed.
const TrackablePropertyList *trackablePropertiesOf(const TrackablePropertyTable &table, const QString &className)
{
    // constFind tells an unknown class from a registered one. value() would give an empty list for
    // an unknown class, and give it by copy, so no lasting pointer could be returned.
    const auto it = table.constFind(className);
    return it == table.constEnd() ? nullptr : &it.value();
}

// The reference leads into the passed list or to the shared empty entry, so the list must outlive
// its use and must not be a temporary.
const TrackableProperty &findTrackableProperty(const TrackablePropertyList &list, const QString &name)
{
    // Its label is empty and its trackOnly is 0, just as in the real entry for localTransform, so
    // neither field can reveal a miss; only the name can.
    static const TrackableProperty empty;
    for (const TrackableProperty &property : list)
        if (property.name == name)
            return property;
    return empty;
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
