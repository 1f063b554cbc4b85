/*
 * Defines the key texts and defaults that the settings store is addressed with, plus a
 * null-terminated table of keys for code that walks them without knowing their number. Including
 * the header here is essential: a const at namespace scope is private to its source file unless an
 * extern declaration came first, so without it other files would fail to link. The key texts act
 * as a storage format, since a renamed key no longer finds the value a user saved under the old
 * one.
 */
#include "base/SettingsNames.h"

namespace Hueloom {

namespace SettingsNamesUI {
const char *const kDefaultRenderFolder = "defaultRenderFolder";
const char *const kPreviousTextureImportPath = "previousTextureImportPath";
const char *const kWarnAboutMaterialEditing = "warnAboutMaterialEditing";
// The slash makes a QSettings group: this is the entry "enabled" in the group "autoSave", next to
// "interval".
const char *const kAutoSaveEnabled = "autoSave/enabled";
const char *const kAutoSaveInterval = "autoSave/interval";
const char *const kInputColorAsInteger = "display/inputColorAsInteger";
const char *const kHighlightSwatches = "display/highlightSwatches";
// Being initialised from a literal, this and the other defaults are set before any constructor
// runs, so Settings can use them as member initialisers even during static start-up.
const bool kHighlightSwatchesDefault = true;
const char *const kShowRemoveSwatches = "display/showRemoveSwatches";
const bool kShowRemoveSwatchesDefault = false;
const char *const kShowColorAssignments = "display/showColorAssignments";
const bool kShowColorAssignmentsDefault = false;
const char *const kMasterPaletteHandle = "ColorPicker/masterPalette";
const char *const kShowColorPicker = "ColorPicker/showColorPicker";
const bool kShowColorPickerDefault = true;
const char *const kShowMasterPalettes = "ColorPicker/showMasterPalettes";
const bool kShowMasterPalettesDefault = true;
const char *const kDisplayColorSpace = "display/displayColorSpace";
// A text, because the store holds the colour space by name, while Settings starts its field from
// the enum value Colors::sRGB.
const char *const kDisplayColorSpaceDefault = "sRGB";
const char *const kInputColorSpace = "display/inputColorSpace";
const char *const kInputColorSpaceDefault = "sRGB";
const char *const kUnassignedMaterialColor = "display/unassignedMaterialColor";
const char *const kTextureDisplayName = "display/textureDisplayName";
const char *const kTextureDisplayNameDefault = "Texture";
} // namespace SettingsNamesUI

namespace SettingsNamesOpenGL {
const char *const kTextureRefAutoReload = "textureReferencing/autoReload";
const char *const kTextureRefDeepCompare = "textureReferencing/deepCompare";
const char *const kTextureRefEnableOnImport = "textureReferencing/enableOnImport";
const char *const kTextureMemoryOverride = "textureCache/overrideSize";
const char *const kTextureMemoryRAMSizeMB = "textureCache/ramSizeMB";
const char *const kTextureMemoryGPUSizeMB = "textureCache/gpuSizeMB";
// The group in the text is independent of the C++ namespace: this key sits under "display" with
// the interface keys.
const char *const kSuperSamplingLevel = "display/superSamplingLevel";
// Unsigned like the Settings field that starts from it, so no conversion is involved.
const unsigned kSuperSamplingLevelDefault = 8;
} // namespace SettingsNamesOpenGL

namespace SettingsNamesIO {
const char *const kContainerKeyConstant = "containers/keyConstant";
const char *const kContainerKeyConstantDefault = "Hl0omCtn#223";
// The value counts milliseconds; its default is a constexpr in the header, 10000, which is ten
// seconds.
const char *const kContainerBusyTimeout = "containers/busyTimeoutMs";
} // namespace SettingsNamesIO

// Filled when the library is loaded.
const char *kSettingsNames[] = {
    SettingsNamesUI::kMasterPaletteHandle,
    SettingsNamesUI::kDefaultRenderFolder,
    SettingsNamesUI::kPreviousTextureImportPath,
    SettingsNamesUI::kWarnAboutMaterialEditing,
    SettingsNamesUI::kAutoSaveEnabled,
    SettingsNamesUI::kAutoSaveInterval,
    SettingsNamesUI::kInputColorAsInteger,
    SettingsNamesUI::kHighlightSwatches,
    SettingsNamesUI::kShowRemoveSwatches,
    SettingsNamesUI::kShowColorAssignments,
    SettingsNamesUI::kShowColorPicker,
    SettingsNamesUI::kShowMasterPalettes,
    SettingsNamesUI::kDisplayColorSpace,
    SettingsNamesUI::kInputColorSpace,
    SettingsNamesUI::kUnassignedMaterialColor,
    SettingsNamesUI::kTextureDisplayName,
    SettingsNamesOpenGL::kTextureRefAutoReload,
    SettingsNamesOpenGL::kTextureRefDeepCompare,
    SettingsNamesOpenGL::kTextureRefEnableOnImport,
    SettingsNamesOpenGL::kTextureMemoryOverride,
    SettingsNamesOpenGL::kTextureMemoryRAMSizeMB,
    SettingsNamesOpenGL::kTextureMemoryGPUSizeMB,
    SettingsNamesOpenGL::kSuperSamplingLevel,
    nullptr,
};

} // namespace Hueloom
