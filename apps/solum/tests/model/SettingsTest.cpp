#include "base/Settings.h"

#include "TextConversion.h"

#include "LibraryTestEnvironment.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <cstring>

using namespace Hueloom;

namespace {

// Every test runs on a settings file of its own.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        LibraryTest::useIsolatedSettings(m_dir, QStringLiteral("SettingsTest"));
    }

    void TearDown() override { Settings::DestroySingleton(); }

    Settings &create()
    {
        Settings::CreateSingleton();
        return Settings::Instance();
    }

    static QVariant stored(const char *key) { return QSettings().value(QLatin1String(key)); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SettingsTest, FreshStoreGivesTheDefaults)
{
    Settings &settings = create();
    EXPECT_EQ(settings.unassignedMaterialColor(), QColor(Qt::white));
    EXPECT_TRUE(settings.highlightSwatches());
    EXPECT_FALSE(settings.showRemoveSwatches());
    EXPECT_FALSE(settings.showColorAssignments());
    EXPECT_TRUE(settings.showColorPicker());
    EXPECT_TRUE(settings.showMasterPalettes());
    EXPECT_EQ(settings.displayColorSpace(), Colors::sRGB);
    EXPECT_EQ(settings.inputColorSpace(), Colors::sRGB);
    EXPECT_TRUE(settings.inputColorAsInteger());
    EXPECT_EQ(settings.superSamplingLevel(), 8u);
    EXPECT_EQ(settings.textureDisplayName(), QStringLiteral("Texture"));
    EXPECT_TRUE(settings.masterPaletteHandle().stringIdentifier().isEmpty());
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
}

TEST_F(SettingsTest, NamesListHoldsTheKeysInOrder)
{
    const char *expected[] = {"ColorPicker/masterPalette",
                              "defaultRenderFolder",
                              "previousTextureImportPath",
                              "warnAboutMaterialEditing",
                              "autoSave/enabled",
                              "autoSave/interval",
                              "display/inputColorAsInteger",
                              "display/highlightSwatches",
                              "display/showRemoveSwatches",
                              "display/showColorAssignments",
                              "ColorPicker/showColorPicker",
                              "ColorPicker/showMasterPalettes",
                              "display/displayColorSpace",
                              "display/inputColorSpace",
                              "display/unassignedMaterialColor",
                              "display/textureDisplayName",
                              "textureReferencing/autoReload",
                              "textureReferencing/deepCompare",
                              "textureReferencing/enableOnImport",
                              "textureCache/overrideSize",
                              "textureCache/ramSizeMB",
                              "textureCache/gpuSizeMB",
                              "display/superSamplingLevel"};
    int count = 0;
    while (kSettingsNames[count])
        ++count;
    ASSERT_EQ(count, 23);
    for (int i = 0; i < count; ++i)
        EXPECT_STREQ(kSettingsNames[i], expected[i]) << i;
    EXPECT_STREQ(SettingsNamesUI::kDisplayColorSpaceDefault, "sRGB");
    EXPECT_STREQ(SettingsNamesUI::kTextureDisplayNameDefault, "Texture");
    EXPECT_EQ(SettingsNamesOpenGL::kSuperSamplingLevelDefault, 8u);
}

TEST_F(SettingsTest, SettersWriteAtOnceAndAnnounceOnlyChanges)
{
    Settings &settings = create();
    QSignalSpy highlight(&settings, &Settings::highlightSwatchesChanged);
    QSignalSpy space(&settings, &Settings::displayColorSpaceChanged);
    QSignalSpy level(&settings, &Settings::superSamplingLevelChanged);
    QSignalSpy name(&settings, &Settings::textureDisplayNameChanged);
    QSignalSpy color(&settings, &Settings::unassignedMaterialColorChanged);

    // The current values: nothing is written, nothing announced.
    settings.setHighlightSwatches(true);
    settings.setDisplayColorSpace(Colors::sRGB);
    settings.setSuperSamplingLevel(8);
    settings.setTextureDisplayName(QStringLiteral("Texture"));
    settings.setUnassignedMaterialColor(Qt::white);
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    EXPECT_EQ(highlight.count() + space.count() + level.count() + name.count() + color.count(), 0);

    settings.setHighlightSwatches(false);
    settings.setDisplayColorSpace(Colors::AdobeRGB);
    settings.setSuperSamplingLevel(4);
    settings.setTextureDisplayName(QStringLiteral("Map"));
    const QColor grey = QColor::fromRgba64(1000, 2000, 3000, 40000);
    settings.setUnassignedMaterialColor(grey);
    settings.setShowColorPicker(false);
    settings.setInputColorSpace(Colors::Linear);
    settings.setInputColorAsInteger(false);

    EXPECT_EQ(highlight.count(), 1);
    EXPECT_EQ(space.count(), 1);
    EXPECT_EQ(level.count(), 1);
    EXPECT_EQ(name.count(), 1);
    EXPECT_EQ(color.count(), 1);
    EXPECT_EQ(stored("display/highlightSwatches").toBool(), false);
    EXPECT_EQ(stored("display/displayColorSpace").toString(), QStringLiteral("AdobeRGB"));
    EXPECT_EQ(stored("display/inputColorSpace").toString(), QStringLiteral("Linear"));
    EXPECT_EQ(stored("display/superSamplingLevel").toUInt(), 4u);
    EXPECT_EQ(stored("display/textureDisplayName").toString(), QStringLiteral("Map"));
    EXPECT_EQ(stored("display/unassignedMaterialColor").toString(), Oberline::PropertyUI::QColor_toString(grey));

    // A new object reads back exactly what was written.
    Settings::DestroySingleton();
    Settings &again = create();
    EXPECT_FALSE(again.highlightSwatches());
    EXPECT_FALSE(again.showColorPicker());
    EXPECT_FALSE(again.inputColorAsInteger());
    EXPECT_EQ(again.displayColorSpace(), Colors::AdobeRGB);
    EXPECT_EQ(again.inputColorSpace(), Colors::Linear);
    EXPECT_EQ(again.superSamplingLevel(), 4u);
    EXPECT_EQ(again.textureDisplayName(), QStringLiteral("Map"));
    EXPECT_EQ(again.unassignedMaterialColor(), grey);
}

TEST_F(SettingsTest, StoredValuesThatDoNotReadTakeTheirDefaults)
{
    {
        QSettings store;
        store.setValue("display/displayColorSpace", "srgb");
        store.setValue("display/inputColorSpace", "CIE");
        store.setValue("display/unassignedMaterialColor", "not a colour");
        store.setValue("display/superSamplingLevel", "lots");
        store.setValue("display/highlightSwatches", "false");
    }
    Settings &settings = create();
    EXPECT_EQ(settings.displayColorSpace(), Colors::Linear);
    EXPECT_EQ(settings.inputColorSpace(), Colors::Linear);
    EXPECT_EQ(settings.unassignedMaterialColor(), QColor(Qt::white));
    EXPECT_EQ(settings.superSamplingLevel(), 8u);
    EXPECT_FALSE(settings.highlightSwatches());
}

TEST_F(SettingsTest, MasterPaletteIsStoredOnlyWhenNotTheBuiltInOne)
{
    Settings &settings = create();
    const QString builtIn = settings.defaultPaletteIdentifier();
    EXPECT_TRUE(builtIn.startsWith(QStringLiteral("/file/")));
    EXPECT_TRUE(builtIn.endsWith(QStringLiteral("/Resources/palette_webColors.jpl")));

    QSignalSpy changed(&settings, &Settings::masterPaletteHandleChanged);
    settings.setMasterPaletteHandle(Brookhold::ResourceHandle(QStringLiteral("/Repo/Palettes/mine.jpl"),
                                                              static_cast<Brookhold::Resource *>(nullptr)));
    EXPECT_EQ(stored("ColorPicker/masterPalette").toString(), QStringLiteral("/Repo/Palettes/mine.jpl"));
    EXPECT_EQ(changed.count(), 1);

    settings.setMasterPaletteHandle(Brookhold::ResourceHandle(QStringLiteral("/Repo/Palettes/mine.jpl"),
                                                              static_cast<Brookhold::Resource *>(nullptr)));
    EXPECT_EQ(changed.count(), 1);

    settings.setMasterPaletteHandle(Brookhold::ResourceHandle(builtIn, static_cast<Brookhold::Resource *>(nullptr)));
    EXPECT_FALSE(QSettings().contains("ColorPicker/masterPalette"));
    EXPECT_EQ(settings.masterPaletteHandle().stringIdentifier(), builtIn);

    settings.releaseResources();
    EXPECT_TRUE(settings.masterPaletteHandle().stringIdentifier().isEmpty());
    EXPECT_EQ(changed.count(), 3);

    // The stored choice comes back with the resources.
    QSettings().setValue("ColorPicker/masterPalette", "/Repo/other.jpl");
    settings.initializeResources();
    EXPECT_EQ(settings.masterPaletteHandle().stringIdentifier(), QStringLiteral("/Repo/other.jpl"));
}

TEST_F(SettingsTest, VariantToColor)
{
    const QColor exact = QColor::fromHsv(200, 100, 50, 25);
    const struct
    {
        const char *name;
        QVariant value;
        QColor expected;
    } cases[] = {
        {"property text", Oberline::PropertyUI::QColor_toString(exact), exact},
        {"grey float", QVariant(0.5f), QColor::fromRgbF(0.5, 0.5, 0.5, 1.0)},
        {"grey double", QVariant(0.25), QColor::fromRgbF(0.25, 0.25, 0.25, 1.0)},
        {"vector 4", QVariant(QVector4D(1, 0.5f, 0, 0.5f)), QColor::fromRgbF(1, 0.5, 0, 0.5)},
        {"vector 3 is opaque", QVariant(QVector3D(0, 1, 0)), QColor::fromRgbF(0, 1, 0, 1)},
        {"vector 2 is opaque", QVariant(QVector2D(1, 1)), QColor::fromRgbF(1, 1, 0, 1)},
        {"colour", QVariant(QColor(Qt::blue)), QColor(Qt::blue)},
        {"nothing", QVariant(), QColor()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Settings::variantToColor(c.value), c.expected) << c.name;
}
