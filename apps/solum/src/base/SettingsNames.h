#pragma once

// The names of every shared settings key, with their defaults. Every
// component that reads or writes one of these keys uses the constant.
namespace Hueloom {

namespace SettingsNamesUI {
extern const char *const kDefaultRenderFolder;
extern const char *const kPreviousTextureImportPath;
extern const char *const kWarnAboutMaterialEditing;
extern const char *const kAutoSaveEnabled;
extern const char *const kAutoSaveInterval;
extern const char *const kInputColorAsInteger;
extern const char *const kHighlightSwatches;
extern const bool kHighlightSwatchesDefault;
extern const char *const kShowRemoveSwatches;
extern const bool kShowRemoveSwatchesDefault;
extern const char *const kShowColorAssignments;
extern const bool kShowColorAssignmentsDefault;
extern const char *const kMasterPaletteHandle;
extern const char *const kShowColorPicker;
extern const bool kShowColorPickerDefault;
extern const char *const kShowMasterPalettes;
extern const bool kShowMasterPalettesDefault;
extern const char *const kDisplayColorSpace;
extern const char *const kDisplayColorSpaceDefault;
extern const char *const kInputColorSpace;
extern const char *const kInputColorSpaceDefault;
extern const char *const kUnassignedMaterialColor;
extern const char *const kTextureDisplayName;
extern const char *const kTextureDisplayNameDefault;
} // namespace SettingsNamesUI

namespace SettingsNamesOpenGL {
extern const char *const kTextureRefAutoReload;
extern const char *const kTextureRefDeepCompare;
extern const char *const kTextureRefEnableOnImport;
extern const char *const kTextureMemoryOverride;
extern const char *const kTextureMemoryRAMSizeMB;
extern const char *const kTextureMemoryGPUSizeMB;
extern const char *const kSuperSamplingLevel;
extern const unsigned kSuperSamplingLevelDefault;
} // namespace SettingsNamesOpenGL

namespace SettingsNamesIO {
// The text that enters the key of every encrypted container. Containers
// written with another value cannot be read, so the default never changes.
extern const char *const kContainerKeyConstant;
extern const char *const kContainerKeyConstantDefault;
// How long a container waits for another process's lock before it fails.
extern const char *const kContainerBusyTimeout;
constexpr int kContainerBusyTimeoutDefaultMs = 10000;
} // namespace SettingsNamesIO

// Every key above, ending with a null entry. The main program walks it to
// copy the keys its store lacks from its defaults file.
extern const char *kSettingsNames[];

} // namespace Hueloom
