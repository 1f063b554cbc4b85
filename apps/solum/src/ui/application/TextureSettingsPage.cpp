/*
 * Edits the supersampling level and the RAM and GPU texture cache sizes. loadSettings copies the
 * stored values into members, value and setValue carry them between those members and the property
 * panel, and saveSettings writes them out and notifies the running managers. The driver's sample
 * limit is read once, in the constructor, and caps the level at each load. The level is held
 * twice, as usable and as stored, so that the page can tell the user when the two differ.
 */
#include "ui/application/TextureSettingsPage.h"

#include "base/Settings.h"
#include "base/SettingsNames.h"
#include "model/base/MemoryManager.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/TextureManager.h"
#include "renderer/opengl/utils/TextureMemory.h"

#include <Property.h>
#include <PropertyEditorPanel.h>

#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSettings>

#include <algorithm>

namespace Hueloom {
namespace UI {

using Oberline::PropertyUI::Property;
namespace Names = SettingsNamesOpenGL;

namespace {

// Limits in MB for the size editors. They are a starting range: loadSettings widens it to take in
// a stored size that lies outside.
constexpr unsigned kRamMinimum = 128;
constexpr unsigned kRamMaximum = 32768;
constexpr unsigned kGpuMinimum = 128;
constexpr unsigned kGpuMaximum = 4096;

// Gives at least 1, also without a current context, so the range from 1 to maxSamples is never
// empty.
unsigned driverMaxSamples()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return 1;
    // A failed query leaves this at 0, which the max below turns into 1.
    GLint samples = 0;
    context->functions()->glGetIntegerv(0x8D57 /* GL_MAX_SAMPLES */, &samples);
    return unsigned(std::max(samples, 1));
}

} // namespace

TextureSettingsPage::TextureSettingsPage(QSettings *defaults, QWidget *parent)
    : PropertySettingsPage(defaults, parent)
{
    // Has to stand before the driverMaxSamples call, which asks whatever context is current.
    OpenGL::ScopedGLContext glContext;
    setWindowTitle(tr("Graphics"));
    using namespace Oberline::PropertyUI;
    maxSamples = driverMaxSamples();
    const QString enabled = key(kPropertyHintEnabled);
    samplesProperty
        = makeProperty("superSamplingLevel", tr("Supersampling level"), kPropertyTypeInteger)->setRange(1, maxSamples);
    // Static texts hold no setting; value() composes what they show.
    samplesLimitProperty = makeProperty("superSamplingLimit", QString(), kPropertyTypeStaticText)
                               ->setHint(key(kPropertyHintFullWidth), true);
    ramProperty = makeProperty("textureCacheRamSizeMB", tr("Texture cache size in RAM (MB)"), kPropertyTypeInteger)
                      ->setRange(kRamMinimum, kRamMaximum)
                      ->setHint(enabled, false);
    // The budget above covers every texture held in RAM; the cache of scaled
    // copies keeps to half of it, the figure the texture manager logs.
    ramShareProperty = makeProperty("textureCacheRamShare", QString(), kPropertyTypeStaticText)
                           ->setHint(key(kPropertyHintFullWidth), true);
    gpuProperty = makeProperty("textureCacheGpuSizeMB", tr("Texture cache size in GPU (MB)"), kPropertyTypeInteger)
                      ->setRange(kGpuMinimum, kGpuMaximum)
                      ->setHint(enabled, false);
    // Begin and end entries of a group carry the same name and enclose its members, so a new
    // property must go between the right pair.
    setProperties({
        makeProperty("general_DisplaySettings", tr("Display Settings"), kPropertyTypeBeginGroup),
        samplesProperty,
        samplesLimitProperty,
        makeProperty("general_DisplaySettings", QString(), kPropertyTypeEndGroup),
        makeProperty("general_TextureSettings", tr("Texture Settings"), kPropertyTypeBeginGroup),
        makeProperty("textureCacheOverrideSize", tr("Override default texture cache size"), kPropertyTypeBoolean)
            ->setHint(key(kPropertyHintBoolHideLabel), true),
        ramProperty,
        ramShareProperty,
        gpuProperty,
        makeProperty("memorySizeWarning", QString(), kPropertyTypeStaticText)
            ->setHint(key(kPropertyHintFullWidth), true),
        makeProperty("general_TextureSettings", QString(), kPropertyTypeEndGroup),
    });
    // The lookup follows setProperties, which hands the properties over. The cast gives null for a
    // missing editor or one that is not a label.
    if (auto *limit = qobject_cast<QLabel *>(panel->editor(samplesLimitProperty)))
        limit->setWordWrap(true);
    if (auto *share = qobject_cast<QLabel *>(panel->editor(ramShareProperty)))
        share->setWordWrap(true);
}

TextureSettingsPage::~TextureSettingsPage() = default;

void TextureSettingsPage::loadSettings(QSettings &s)
{
    const QVariant level = s.value(key(Names::kSuperSamplingLevel), QVariant());
    bool converted = false;
    // A missing or non-numeric entry leaves converted false, and the default level is taken
    // instead.
    const qlonglong stored = level.toLongLong(&converted);
    const qlonglong wanted = converted ? stored : qlonglong(Names::kSuperSamplingLevelDefault);
    // The renderers cannot use more samples than the driver offers.
    superSamplingLevel = unsigned(qBound<qlonglong>(1, wanted, maxSamples));
    // Kept without the driver cap: with 16 stored and a limit of 8, superSamplingLevel becomes 8
    // and this stays 16, which makes updateUI show the limit text.
    storedSuperSamplingLevel = unsigned(qMax<qlonglong>(1, wanted));
    overrideCacheSize = s.value(key(Names::kTextureMemoryOverride), QVariant()).toBool();
    // Whole division from KB to MB: 524288 KB gives 512, and a remainder is dropped.
    ramCacheSizeMB = unsigned(OpenGL::getTextureMemoryRamSizeKB(s) / 1024);
    gpuCacheSizeMB = unsigned(OpenGL::getTextureMemoryGpuSizeKB(s) / 1024);
    // Makes room for the stored size: 64 MB gives a range of 64 to 32768, and 65536 MB gives 128
    // to 65536.
    ramProperty->setRange(std::min(ramCacheSizeMB, kRamMinimum), std::max(ramCacheSizeMB, kRamMaximum));
    gpuProperty->setRange(std::min(gpuCacheSizeMB, kGpuMinimum), std::max(gpuCacheSizeMB, kGpuMaximum));
    const QString enabled = key(Oberline::PropertyUI::kPropertyHintEnabled);
    ramProperty->setHint(enabled, overrideCacheSize);
    gpuProperty->setHint(enabled, overrideCacheSize);
    panel->updateProperty(ramProperty);
    panel->updateProperty(gpuProperty);
    panel->updateProperty(ramShareProperty);
}

void TextureSettingsPage::saveSettings(QSettings &s)
{
    if (Settings *settings = Settings::InstancePtr())
        settings->setSuperSamplingLevel(superSamplingLevel);
    s.setValue(key(Names::kTextureMemoryOverride), overrideCacheSize);
    s.setValue(key(Names::kTextureMemoryRAMSizeMB), ramCacheSizeMB);
    s.setValue(key(Names::kTextureMemoryGPUSizeMB), gpuCacheSizeMB);
    // These calls pass no sizes along, so they come after the new values are written. A manager
    // without an instance is skipped.
    if (MemoryManager *memory = MemoryManager::InstancePtr())
        memory->updateRamMemoryMaxSize();
    if (OpenGL::TextureManager *textures = OpenGL::TextureManager::InstancePtr())
        textures->updateTextureCacheMaxSize();
}

void TextureSettingsPage::revert()
{
    // Reloads the members from the defaults through loadSettings, which refreshes just three
    // properties itself; updateUI therefore has to follow, and it also decides whether the limit
    // text shows.
    SettingsPage::revert();
    updateUI();
}

void TextureSettingsPage::updateUI()
{
    PropertySettingsPage::updateUI();
    // The counterpart of the test in value(), which returns an empty text whenever this row is
    // hidden.
    if (QWidget *limit = panel->editor(samplesLimitProperty))
        limit->setVisible(storedSuperSamplingLevel > maxSamples);
}

QVariant TextureSettingsPage::value(Property *property)
{
    // The names must match those given to makeProperty in the constructor. A name not handled
    // here, such as that of a group, ends in an invalid QVariant.
    const QString name = property->internalName();
    if (name == QLatin1String("superSamplingLevel"))
        return superSamplingLevel;
    if (name == QLatin1String("textureCacheRamSizeMB"))
        return ramCacheSizeMB;
    if (name == QLatin1String("textureCacheGpuSizeMB"))
        return gpuCacheSizeMB;
    if (name == QLatin1String("textureCacheOverrideSize"))
        return overrideCacheSize;
    if (name == QLatin1String("superSamplingLimit")) {
        if (storedSuperSamplingLevel <= maxSamples)
            return QString();
        // %1 occurs twice and takes the limit in both places: a limit of 8 and a stored 16 read as
        // "at most 8 samples" and "16 is used as 8".
        return tr("The graphics driver offers at most %1 samples; the stored level "
                  "%2 is used as %1.")
            .arg(maxSamples)
            .arg(storedSuperSamplingLevel);
    }
    if (name == QLatin1String("textureCacheRamShare"))
        return tr("Scaled copies of textures are cached within half of this "
                  "budget: %1 MB.")
            .arg(ramCacheSizeMB / 2);
    if (name == QLatin1String("memorySizeWarning"))
        return overrideCacheSize ? tr("Warning : Setting these values too high may "
                                      "result in instability.")
                                 : QString();
    return QVariant();
}

void TextureSettingsPage::setValue(Property *property, const QVariant &value, ChangeFlags)
{
    // Changes the members and the panel only; nothing is stored until saveSettings. The change
    // flags are ignored, so each reported change is treated alike.
    const QString name = property->internalName();
    if (name == QLatin1String("superSamplingLevel")) {
        superSamplingLevel = value.toUInt();
        // The level chosen now is the one that will be stored.
        storedSuperSamplingLevel = superSamplingLevel;
        // The editor's range ends at maxSamples, so a level picked there is within the limit and
        // the notice no longer applies.
        if (QWidget *limit = panel->editor(samplesLimitProperty))
            limit->hide();
    } else if (name == QLatin1String("textureCacheRamSizeMB")) {
        ramCacheSizeMB = value.toUInt();
        // The share text is derived from this size, so it is refreshed by hand: 1000 MB makes it
        // read 500 MB.
        panel->updateProperty(ramShareProperty);
    } else if (name == QLatin1String("textureCacheGpuSizeMB")) {
        gpuCacheSizeMB = value.toUInt();
    } else if (name == QLatin1String("textureCacheOverrideSize")) {
        overrideCacheSize = value.toBool();
        const QString enabled = key(Oberline::PropertyUI::kPropertyHintEnabled);
        ramProperty->setHint(enabled, overrideCacheSize);
        gpuProperty->setHint(enabled, overrideCacheSize);
        panel->updateProperty(ramProperty);
        panel->updateProperty(gpuProperty);
        // The warning text also depends on the override, and no pointer to its property is kept,
        // so the whole panel is refreshed.
        panel->updateUI();
    }
}

} // namespace UI
} // namespace Hueloom
