/*
 * Shows the general preferences as a property list and moves their values between storage, member
 * fields and the property panel. The constructor builds the properties; from then on value() and
 * setValue() match a property's internal name to its field, so a new setting needs a branch in
 * both. loadSettings() fills the fields from QSettings and supplies defaults, while saveSettings()
 * writes the auto-save pair directly and passes the rest to the Settings singleton. Edits stay in
 * the fields until saveSettings() runs. The interval property is kept as a member because its
 * enabled state follows the auto-save switch.
 */
#include "ui/application/GeneralSettingsPage.h"

#include "base/Settings.h"
#include "base/SettingsNames.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/StringIdentifiers.h"

#include <Property.h>
#include <PropertyEditorPanel.h>
#include <TextConversion.h>

#include <QSettings>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

namespace Hueloom {
namespace UI {

using Oberline::PropertyUI::Property;
namespace Names = SettingsNamesUI;

namespace {

// Limits of the auto-save interval in seconds, used both for the field's range and for the
// correction in loadSettings(), so that the two cannot drift apart.
constexpr unsigned kIntervalMinimum = 1;
constexpr unsigned kIntervalMaximum = 600;

// Passes on the property that setHint returns, so the call can wrap makeProperty inside the list.
Property *hideLabel(Property *property)
{
    return property->setHint(QString::fromLatin1(Oberline::PropertyUI::kPropertyHintBoolHideLabel), true);
}

// A missing setting arrives as an invalid QVariant, which cannot convert, and so gives the
// fallback. canConvert looks at the type and not the content: text always converts, with "false",
// "0" and empty text giving false and other text true.
bool boolOr(const QVariant &value, bool fallback)
{
    return value.canConvert<bool>() ? value.toBool() : fallback;
}

// Empty when the Settings singleton does not exist.
QString defaultPalette()
{
    Settings *settings = Settings::InstancePtr();
    return settings ? settings->defaultPaletteIdentifier() : QString();
}

} // namespace

// Accepts the several forms a colour can arrive in: text, a single number, a vector or a QColor. A
// value that is none of these, a missing one included, ends as an invalid QColor, which the caller
// can test with isValid().
QColor variantToColor(const QVariant &value)
{
    switch (static_cast<int>(value.type())) {
    case QMetaType::QString:
        return Oberline::PropertyUI::QColor_fromString(value.toString());
    case QMetaType::Float:
    case QMetaType::Double: {
        // A single number is an opaque grey: 0.5 gives red, green and blue 0.5 with alpha 1.
        const double grey = value.toDouble();
        return QColor::fromRgbF(grey, grey, grey, 1.0);
    }
    case QMetaType::QVector4D: {
        const QVector4D v = value.value<QVector4D>();
        return QColor::fromRgbF(v.x(), v.y(), v.z(), v.w());
    }
    case QMetaType::QVector3D: {
        const QVector3D v = value.value<QVector3D>();
        return QColor::fromRgbF(v.x(), v.y(), v.z(), 0.0);
    }
    case QMetaType::QVector2D: {
        const QVector2D v = value.value<QVector2D>();
        return QColor::fromRgbF(v.x(), v.y(), 0.0, 0.0);
    }
    default:
        return value.value<QColor>();
    }
}

GeneralSettingsPage::GeneralSettingsPage(QSettings *defaults, QWidget *parent)
    : PropertySettingsPage(defaults, parent)
{
    setWindowTitle(tr("General"));
    using namespace Oberline::PropertyUI;
    // The two lists must keep the same order. The first is left untranslated because the names are
    // turned into colour spaces by colorSpaceFromString(); only the second goes through tr().
    const QStringList spaces = {QStringLiteral("Linear"), QStringLiteral("sRGB"), QStringLiteral("AdobeRGB")};
    const QStringList spaceTexts = {tr("Linear"), tr("sRGB"), tr("AdobeRGB")};
    // Created ahead of the list because loadSettings() and setValue() need it later to enable or
    // disable the field.
    intervalProperty = makeProperty(Names::kAutoSaveInterval, tr("Auto save interval (sec)"), kPropertyTypeInteger)
                           ->setRange(kIntervalMinimum, kIntervalMaximum);
    // Properties appear in the order given. Each group is opened and closed by a pair of entries
    // with the same name, so a new property has to go between the right pair.
    setProperties({
        makeProperty("general_UISettingsGrp", tr("UI Settings"), kPropertyTypeBeginGroup),
        hideLabel(makeProperty(Names::kHighlightSwatches, tr("Highlight swatches"), kPropertyTypeBoolean)),
        hideLabel(makeProperty(Names::kShowRemoveSwatches, tr("Show remove swatches button"), kPropertyTypeBoolean)),
        hideLabel(makeProperty(Names::kShowColorAssignments, tr("Show color assignments tab"), kPropertyTypeBoolean)),
        hideLabel(makeProperty(Names::kShowColorPicker, tr("Show color picker"), kPropertyTypeBoolean)),
        hideLabel(makeProperty(Names::kShowMasterPalettes, tr("Show master palettes"), kPropertyTypeBoolean)),
        makeProperty(Names::kMasterPaletteHandle, tr("Master palettes location"), kPropertyTypeFilename),
        EnumerationProperty(key(Names::kTextureDisplayName), tr("Refer to textures as"),
                            {QStringLiteral("Texture"), QStringLiteral("Image")}, {tr("Texture"), tr("Image")},
                            QString()),
        makeProperty("general_UISettingsGrp", QString(), kPropertyTypeEndGroup),
        makeProperty("general_AutoSaveGrp", tr("Auto save SLXs"), kPropertyTypeBeginGroup),
        hideLabel(makeProperty(Names::kAutoSaveEnabled, tr("Enable auto save"), kPropertyTypeBoolean)),
        intervalProperty,
        makeProperty("general_AutoSaveGrp", QString(), kPropertyTypeEndGroup),
        makeProperty("general_DisplayGrp", QStringLiteral("Display"), kPropertyTypeBeginGroup),
        EnumerationProperty(key(Names::kDisplayColorSpace), tr("Display renders in selected color space"), spaces,
                            spaceTexts, QString()),
        EnumerationProperty(key(Names::kInputColorSpace), tr("Input/Display color values in selected color space"),
                            spaces, spaceTexts, QString()),
        makeProperty(Names::kUnassignedMaterialColor, tr("Unassigned Material Color"), kPropertyTypeColor)
            ->setHint(key(kPropertyHintShowSliders), true),
        makeProperty("general_DisplayGrp", QString(), kPropertyTypeEndGroup),
    });
}

GeneralSettingsPage::~GeneralSettingsPage() = default;

// Reads every field from s, with a default where a value is missing or cannot convert, then brings
// the interval field into line. The property panel must exist by then, as the last step updates
// it.
void GeneralSettingsPage::loadSettings(QSettings &s)
{
    autoSaveEnabled = s.value(key(Names::kAutoSaveEnabled), QVariant()).toBool();
    const QVariant interval = s.value(key(Names::kAutoSaveInterval), QVariant());
    autoSaveInterval = interval.toUInt();
    // A stored interval outside the field's range is brought into it; a
    // missing one stays 0 (auto-save then waits for the user to set one).
    if (interval.isValid()) {
        // Read as a signed 64-bit number so that a negative value goes to the near end: -5 becomes
        // 1, where an unsigned reading could have made it huge and given 600. Likewise 900 becomes
        // 600, and text that is no number reads as 0 and becomes 1.
        const qlonglong stored = interval.toLongLong();
        autoSaveInterval = unsigned(qBound<qlonglong>(kIntervalMinimum, stored, kIntervalMaximum));
    }
    highlightSwatches = boolOr(s.value(key(Names::kHighlightSwatches), QVariant()), Names::kHighlightSwatchesDefault);
    showRemoveSwatches
        = boolOr(s.value(key(Names::kShowRemoveSwatches), QVariant()), Names::kShowRemoveSwatchesDefault);
    showColorAssignments
        = boolOr(s.value(key(Names::kShowColorAssignments), QVariant()), Names::kShowColorAssignmentsDefault);
    showColorPicker = boolOr(s.value(key(Names::kShowColorPicker), QVariant()), Names::kShowColorPickerDefault);
    showMasterPalettes
        = boolOr(s.value(key(Names::kShowMasterPalettes), QVariant()), Names::kShowMasterPalettesDefault);
    const QVariant palette = s.value(key(Names::kMasterPaletteHandle), QVariant());
    // The default applies only when nothing usable is stored; an empty string that was stored is
    // kept.
    masterPalette = palette.canConvert<QString>() ? palette.toString() : defaultPalette();
    const QVariant display = s.value(key(Names::kDisplayColorSpace), QVariant());
    displayColorSpace = Colors::colorSpaceFromString(
        display.canConvert<QString>() ? display.toString() : key(Names::kDisplayColorSpaceDefault));
    const QVariant input = s.value(key(Names::kInputColorSpace), QVariant());
    inputColorSpace = Colors::colorSpaceFromString(input.canConvert<QString>() ? input.toString()
                                                                               : key(Names::kInputColorSpaceDefault));
    inputColorAsInteger = boolOr(s.value(key(Names::kInputColorAsInteger), QVariant()), false);
    const QVariant textureName = s.value(key(Names::kTextureDisplayName), QVariant());
    textureDisplayName
        = textureName.canConvert<QString>() ? textureName.toString() : key(Names::kTextureDisplayNameDefault);
    unassignedMaterialColor = variantToColor(s.value(key(Names::kUnassignedMaterialColor), QVariant()));
    // Covers a missing setting as well as stored text that is no colour.
    if (!unassignedMaterialColor.isValid())
        unassignedMaterialColor = Qt::white;
    // setHint changes only the property, so the panel is told to show it anew. setValue() does the
    // same when the user flips the switch.
    intervalProperty->setHint(key(Oberline::PropertyUI::kPropertyHintEnabled), autoSaveEnabled);
    panel->updateProperty(intervalProperty);
}

// The auto-save pair goes straight into s. All other fields go through the Settings setters, so
// without the singleton only that pair is stored.
void GeneralSettingsPage::saveSettings(QSettings &s)
{
    s.setValue(key(Names::kAutoSaveEnabled), autoSaveEnabled);
    s.setValue(key(Names::kAutoSaveInterval), autoSaveInterval);
    Settings *settings = Settings::InstancePtr();
    if (!settings)
        return;
    settings->setHighlightSwatches(highlightSwatches);
    settings->setShowRemoveSwatches(showRemoveSwatches);
    settings->setShowColorAssignments(showColorAssignments);
    settings->setShowColorPicker(showColorPicker);
    settings->setShowMasterPalettes(showMasterPalettes);
    // masterPalette holds an identifier, not a file path, and is wrapped in a handle as it stands.
    settings->setMasterPaletteHandle(Brookhold::ResourceHandle(masterPalette));
    settings->setDisplayColorSpace(displayColorSpace);
    settings->setInputColorSpace(inputColorSpace);
    settings->setInputColorAsInteger(inputColorAsInteger);
    settings->setTextureDisplayName(textureDisplayName);
    settings->setUnassignedMaterialColor(unassignedMaterialColor);
}

// The base class goes first, so the defaults set here replace whatever it left in these six
// fields. The remaining fields, such as the colour spaces and the auto-save pair, are not touched
// here. updateUI() comes last so that it sees the final values.
void GeneralSettingsPage::revert()
{
    SettingsPage::revert();
    highlightSwatches = Names::kHighlightSwatchesDefault;
    showRemoveSwatches = Names::kShowRemoveSwatchesDefault;
    showColorAssignments = Names::kShowColorAssignmentsDefault;
    showColorPicker = Names::kShowColorPickerDefault;
    showMasterPalettes = Names::kShowMasterPalettesDefault;
    masterPalette = defaultPalette();
    updateUI();
}

// Supplies the current field for a property, matched by internal name. Names without a field, such
// as those of the group entries, give an invalid QVariant.
QVariant GeneralSettingsPage::value(Property *property)
{
    const QString name = property->internalName();
    if (name == key(Names::kAutoSaveEnabled))
        return autoSaveEnabled;
    if (name == key(Names::kAutoSaveInterval))
        return autoSaveInterval;
    if (name == key(Names::kHighlightSwatches))
        return highlightSwatches;
    if (name == key(Names::kShowRemoveSwatches))
        return showRemoveSwatches;
    if (name == key(Names::kShowColorAssignments))
        return showColorAssignments;
    if (name == key(Names::kShowColorPicker))
        return showColorPicker;
    if (name == key(Names::kShowMasterPalettes))
        return showMasterPalettes;
    if (name == key(Names::kMasterPaletteHandle))
        return Brookhold::stringIdentifierToFilesystemPath(masterPalette);
    if (name == key(Names::kDisplayColorSpace))
        return Colors::colorSpaceToString(displayColorSpace);
    if (name == key(Names::kInputColorSpace))
        return Colors::colorSpaceToString(inputColorSpace);
    if (name == key(Names::kInputColorAsInteger))
        return inputColorAsInteger;
    if (name == key(Names::kTextureDisplayName))
        return textureDisplayName;
    if (name == key(Names::kUnassignedMaterialColor))
        return unassignedMaterialColor;
    return QVariant();
}

// Changes the field only and stores nothing. A name that matches no branch is ignored, and the
// change flags play no part.
void GeneralSettingsPage::setValue(Property *property, const QVariant &value, ChangeFlags)
{
    const QString name = property->internalName();
    if (name == key(Names::kAutoSaveEnabled)) {
        autoSaveEnabled = value.toBool();
        // The interval can be edited only while auto-save is on. Its value is kept when the switch
        // goes off, so it is back when auto-save is enabled again.
        intervalProperty->setHint(key(Oberline::PropertyUI::kPropertyHintEnabled), autoSaveEnabled);
        panel->updateProperty(intervalProperty);
    } else if (name == key(Names::kAutoSaveInterval)) {
        autoSaveInterval = value.toUInt();
    } else if (name == key(Names::kHighlightSwatches)) {
        highlightSwatches = value.toBool();
    } else if (name == key(Names::kShowRemoveSwatches)) {
        showRemoveSwatches = value.toBool();
    } else if (name == key(Names::kShowColorAssignments)) {
        showColorAssignments = value.toBool();
    } else if (name == key(Names::kShowColorPicker)) {
        showColorPicker = value.toBool();
    } else if (name == key(Names::kShowMasterPalettes)) {
        showMasterPalettes = value.toBool();
    } else if (name == key(Names::kMasterPaletteHandle)) {
        masterPalette = Brookhold::stringIdentifierFromFilesystemPath(value.toString());
    } else if (name == key(Names::kDisplayColorSpace)) {
        displayColorSpace = Colors::colorSpaceFromString(value.toString());
    } else if (name == key(Names::kInputColorSpace)) {
        inputColorSpace = Colors::colorSpaceFromString(value.toString());
    } else if (name == key(Names::kInputColorAsInteger)) {
        inputColorAsInteger = value.toBool();
    } else if (name == key(Names::kTextureDisplayName)) {
        textureDisplayName = value.toString();
    } else if (name == key(Names::kUnassignedMaterialColor)) {
        // Uses the same conversion as loadSettings(), so text, numbers, vectors and QColor values
        // are all accepted from the editor.
        unassignedMaterialColor = variantToColor(value);
    }
}

} // namespace UI
} // namespace Hueloom
