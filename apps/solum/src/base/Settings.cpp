/*
 * Holds the application's settings in memory, loaded from QSettings by the constructor, and writes
 * changes back as they are made. Getters return copies under the mutex; most setters go through
 * store, which updates field and key together, and emit their signal after unlocking. The master
 * palette takes its own path: initializeResources loads it after construction,
 * setMasterPaletteHandle also moves the watch for embedded subresources, and releaseResources
 * drops the handle without touching the stored key.
 */
#include "base/Settings.h"

#include "model/brookhold/StringIdentifiers.h"

#include "TextConversion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

namespace Hueloom {

namespace {

// A missing key or a value that does not convert gives the fallback. A flag that comes back as
// text still works: "false" converts to false and "true" to true.
bool readBool(const QSettings &settings, const char *key, bool fallback)
{
    const QVariant value = settings.value(QLatin1String(key));
    if (value.isValid() && value.canConvert<bool>())
        return value.toBool();
    return fallback;
}

QString readText(const QSettings &settings, const char *key, const char *fallback)
{
    const QVariant value = settings.value(QLatin1String(key), QString::fromUtf8(fallback));
    // A missing key already yields the default above; this check covers a stored value that has no
    // text form.
    if (value.canConvert<QString>())
        return value.toString();
    return QString::fromUtf8(fallback);
}

} // namespace

// Picks the conversion by the type the colour was stored in. A number becomes an opaque grey, so
// 0.5 sets red, green and blue to 0.5 each. A value that does not convert gives an invalid colour,
// which the constructor replaces with white.
QColor Settings::variantToColor(const QVariant &value)
{
    switch (int(value.userType())) {
    case QMetaType::QString:
        return Oberline::PropertyUI::QColor_fromString(value.toString());
    case QMetaType::Float:
    case QMetaType::Double: {
        const qreal grey = value.toDouble();
        return QColor::fromRgbF(grey, grey, grey, 1.0);
    }
    case QMetaType::QVector4D: {
        const QVector4D v = value.value<QVector4D>();
        return QColor::fromRgbF(v.x(), v.y(), v.z(), v.w());
    }
    case QMetaType::QVector3D: {
        const QVector3D v = value.value<QVector3D>();
        // A vector without a fourth component is an opaque colour.
        return QColor::fromRgbF(v.x(), v.y(), v.z(), 1.0);
    }
    case QMetaType::QVector2D: {
        const QVector2D v = value.value<QVector2D>();
        return QColor::fromRgbF(v.x(), v.y(), 0.0, 1.0);
    }
    default:
        break;
    }
    return value.value<QColor>();
}

Settings::Settings()
{
    // Finds its storage by the organisation and application names held by QCoreApplication, so
    // those must be set before a Settings object is made.
    const QSettings settings;

    const QColor color = variantToColor(settings.value(QLatin1String(SettingsNamesUI::kUnassignedMaterialColor)));
    m_unassignedMaterialColor = color.isValid() ? color : QColor(Qt::white);

    m_highlightSwatches
        = readBool(settings, SettingsNamesUI::kHighlightSwatches, SettingsNamesUI::kHighlightSwatchesDefault);
    m_showRemoveSwatches
        = readBool(settings, SettingsNamesUI::kShowRemoveSwatches, SettingsNamesUI::kShowRemoveSwatchesDefault);
    m_showColorAssignments
        = readBool(settings, SettingsNamesUI::kShowColorAssignments, SettingsNamesUI::kShowColorAssignmentsDefault);
    m_showColorPicker = readBool(settings, SettingsNamesUI::kShowColorPicker, SettingsNamesUI::kShowColorPickerDefault);
    m_showMasterPalettes
        = readBool(settings, SettingsNamesUI::kShowMasterPalettes, SettingsNamesUI::kShowMasterPalettesDefault);

    // Colour spaces are stored by name, so saved settings do not depend on the enum's numbers.
    m_displayColorSpace = Colors::colorSpaceFromString(
        readText(settings, SettingsNamesUI::kDisplayColorSpace, SettingsNamesUI::kDisplayColorSpaceDefault));
    m_inputColorSpace = Colors::colorSpaceFromString(
        readText(settings, SettingsNamesUI::kInputColorSpace, SettingsNamesUI::kInputColorSpaceDefault));

    m_inputColorAsInteger = readBool(settings, SettingsNamesUI::kInputColorAsInteger, true);

    // A missing key or a text such as "high" leaves ok false; without the check the level would
    // silently become 0.
    bool ok = false;
    const uint level = settings.value(QLatin1String(SettingsNamesOpenGL::kSuperSamplingLevel)).toUInt(&ok);
    m_superSamplingLevel = ok ? level : SettingsNamesOpenGL::kSuperSamplingLevelDefault;

    m_textureDisplayName
        = readText(settings, SettingsNamesUI::kTextureDisplayName, SettingsNamesUI::kTextureDisplayNameDefault);
}

Settings::~Settings() = default;

// Derives the identifier from the folder the application runs in. It takes no lock, which lets
// setMasterPaletteHandle call it while holding the mutex.
QString Settings::defaultPaletteIdentifier() const
{
    const QString folder = QFileInfo(QCoreApplication::applicationDirPath()).absoluteFilePath();
    return Brookhold::stringIdentifierFromFilesystemPath(folder + QStringLiteral("/Resources")
                                                         + QStringLiteral("/palette_webColors.jpl"));
}

void Settings::initializeResources()
{
    const QString fallback = defaultPaletteIdentifier();
    const QVariant value = QSettings().value(QLatin1String(SettingsNamesUI::kMasterPaletteHandle), fallback);
    const QString identifier = value.canConvert<QString>() ? value.toString() : fallback;
    // Goes through the setter, so the watch is started and the signal sent as for a palette chosen
    // later. A second call with the same identifier stops at the setter's comparison.
    setMasterPaletteHandle(Brookhold::ResourceHandle(identifier, static_cast<Brookhold::Resource *>(nullptr), false));
}

void Settings::releaseResources()
{
    {
        QMutexLocker locker(&m_mutex);
        // Assigned directly, because the setter would also change the stored key; this way the
        // next start finds the chosen palette again.
        m_masterPaletteHandle.copyFrom(Brookhold::ResourceHandle(), false);
    }
    emit masterPaletteHandleChanged();
}

// The result is copied while the locker is still alive, so a caller gets a whole value even if
// another thread is setting it.
#define HUELOOM_SETTINGS_GETTER(type, name, field)                                                                     \
    type Settings::name() const                                                                                        \
    {                                                                                                                  \
        QMutexLocker locker(&m_mutex);                                                                                 \
        return field;                                                                                                  \
    }

HUELOOM_SETTINGS_GETTER(QColor, unassignedMaterialColor, m_unassignedMaterialColor)
HUELOOM_SETTINGS_GETTER(bool, highlightSwatches, m_highlightSwatches)
HUELOOM_SETTINGS_GETTER(bool, showRemoveSwatches, m_showRemoveSwatches)
HUELOOM_SETTINGS_GETTER(bool, showColorAssignments, m_showColorAssignments)
HUELOOM_SETTINGS_GETTER(bool, showColorPicker, m_showColorPicker)
HUELOOM_SETTINGS_GETTER(bool, showMasterPalettes, m_showMasterPalettes)
HUELOOM_SETTINGS_GETTER(Colors::ColorSpace, displayColorSpace, m_displayColorSpace)
HUELOOM_SETTINGS_GETTER(Colors::ColorSpace, inputColorSpace, m_inputColorSpace)
HUELOOM_SETTINGS_GETTER(bool, inputColorAsInteger, m_inputColorAsInteger)
HUELOOM_SETTINGS_GETTER(unsigned, superSamplingLevel, m_superSamplingLevel)
HUELOOM_SETTINGS_GETTER(QString, textureDisplayName, m_textureDisplayName)

#undef HUELOOM_SETTINGS_GETTER

Brookhold::ResourceHandle Settings::masterPaletteHandle() const
{
    QMutexLocker locker(&m_mutex);
    return Brookhold::ResourceHandle(m_masterPaletteHandle);
}

// Stores a changed value and writes its key while holding the mutex; tells
// whether anything changed, so that the caller emits after unlocking.
template <typename T>
bool Settings::store(T &field, const T &value, const char *key, const QVariant &stored)
{
    QMutexLocker locker(&m_mutex);
    // Setting the present value again writes nothing and sends no signal, which also ends loops
    // between a setter and a two-way binding.
    if (field == value)
        return false;
    field = value;
    // Written before unlocking, so that when two threads set the same field, the key ends up with
    // the value the field holds.
    QSettings().setValue(QLatin1String(key), stored);
    return true;
}

void Settings::setUnassignedMaterialColor(const QColor &color)
{
    // This text is what variantToColor reads back through its string case. QColor also compares
    // the colour model, so the same colour given as HSV instead of RGB counts as a change in
    // store.
    const QString text = Oberline::PropertyUI::QColor_toString(color);
    if (store(m_unassignedMaterialColor, color, SettingsNamesUI::kUnassignedMaterialColor, text))
        emit unassignedMaterialColorChanged();
}

void Settings::setHighlightSwatches(bool highlight)
{
    if (store(m_highlightSwatches, highlight, SettingsNamesUI::kHighlightSwatches, highlight))
        emit highlightSwatchesChanged();
}

void Settings::setShowRemoveSwatches(bool show)
{
    if (store(m_showRemoveSwatches, show, SettingsNamesUI::kShowRemoveSwatches, show))
        emit showRemoveSwatchesChanged();
}

void Settings::setShowColorAssignments(bool show)
{
    if (store(m_showColorAssignments, show, SettingsNamesUI::kShowColorAssignments, show))
        emit showColorAssignmentsChanged();
}

void Settings::setShowColorPicker(bool show)
{
    if (store(m_showColorPicker, show, SettingsNamesUI::kShowColorPicker, show))
        emit showColorPickerChanged();
}

void Settings::setShowMasterPalettes(bool show)
{
    if (store(m_showMasterPalettes, show, SettingsNamesUI::kShowMasterPalettes, show))
        emit showMasterPalettesChanged();
}

void Settings::setDisplayColorSpace(Colors::ColorSpace space)
{
    // The constructor turns this name back with colorSpaceFromString, so the two conversions must
    // stay in step.
    const QString text = Colors::colorSpaceToString(space);
    if (store(m_displayColorSpace, space, SettingsNamesUI::kDisplayColorSpace, text))
        emit displayColorSpaceChanged();
}

void Settings::setInputColorSpace(Colors::ColorSpace space)
{
    const QString text = Colors::colorSpaceToString(space);
    if (store(m_inputColorSpace, space, SettingsNamesUI::kInputColorSpace, text))
        emit inputColorSpaceChanged();
}

void Settings::setInputColorAsInteger(bool asInteger)
{
    if (store(m_inputColorAsInteger, asInteger, SettingsNamesUI::kInputColorAsInteger, asInteger))
        emit inputColorAsIntegerChanged();
}

void Settings::setSuperSamplingLevel(unsigned level)
{
    if (store(m_superSamplingLevel, level, SettingsNamesOpenGL::kSuperSamplingLevel, QVariant(uint(level))))
        emit superSamplingLevelChanged();
}

void Settings::setTextureDisplayName(const QString &name)
{
    if (store(m_textureDisplayName, name, SettingsNamesUI::kTextureDisplayName, name))
        emit textureDisplayNameChanged();
}

// The order matters: the old palette is told to stop watching while its handle is still held, then
// the handle and the key are replaced, and the new palette starts watching last. Handles are
// compared by identifier alone, so another handle with the same identifier is not taken over.
void Settings::setMasterPaletteHandle(const Brookhold::ResourceHandle &handle)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_masterPaletteHandle.stringIdentifier() == handle.stringIdentifier())
            return;

        {
            // The extra scope ends this access before the handle it came from is overwritten.
            Brookhold::ResourceLocked old = m_masterPaletteHandle.resourceLocked();
            if (old.isValid())
                old->stopWatchingForSubresourcesWithEmbeddedData();
        }

        m_masterPaletteHandle.copyFrom(handle, false);

        QSettings settings;
        // The default palette is stored as a missing key. The next start then works out its path
        // from the application's folder, so the default still applies after the application has
        // been moved.
        if (handle.stringIdentifier() == defaultPaletteIdentifier())
            settings.remove(QLatin1String(SettingsNamesUI::kMasterPaletteHandle));
        else
            settings.setValue(QLatin1String(SettingsNamesUI::kMasterPaletteHandle), handle.stringIdentifier());

        Brookhold::ResourceLocked current = m_masterPaletteHandle.resourceLocked();
        if (current.isValid())
            current->startWatchingForSubresourcesWithEmbeddedData();
    }
    // The resource access and the mutex have both been released by now, so a slot may call
    // masterPaletteHandle.
    emit masterPaletteHandleChanged();
}

} // namespace Hueloom
