/*
 * Holds one shared object of display and colour-picker preferences that other code can read, write
 * and watch as Qt properties. A property ties together a getter, a setter and a change signal
 * without arguments, so a listener learns that a value changed and then calls the getter for the
 * new one. The private store template takes a field together with the key that backs it. The
 * master palette depends on repositories, so it has two steps of its own inside the object's
 * lifetime, initializeResources and releaseResources, while the other values need neither.
 */
#pragma once

#include "base/Colors.h"
#include "base/SettingsNames.h"
#include "model/base/Singleton.h"
#include "model/brookhold/ResourceHandle.h"

#include "NonCopyable.h"

#include <QColor>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

// Lets a ColorSpace travel inside a QVariant, the form in which QObject::property and setProperty
// carry values. The macro specialises a Qt template, so it has to stand at global scope and spell
// the type with its namespaces.
Q_DECLARE_METATYPE(Hueloom::Colors::ColorSpace)

namespace Hueloom {

// The display and colour-picker preferences, kept in memory for readers that
// ask many times a second, each backed by a key of the application's
// QSettings store. A setter writes its key at once and then announces the
// change; the store is read only at construction and in
// initializeResources.
class Settings : public QObject, public Singleton<Settings>, public Oberline::Base::NonCopyable
{
    Q_OBJECT
    Q_PROPERTY(QColor unassignedMaterialColor READ unassignedMaterialColor WRITE setUnassignedMaterialColor NOTIFY
                   unassignedMaterialColorChanged)
    Q_PROPERTY(bool highlightSwatches READ highlightSwatches WRITE setHighlightSwatches NOTIFY highlightSwatchesChanged)
    Q_PROPERTY(
        bool showRemoveSwatches READ showRemoveSwatches WRITE setShowRemoveSwatches NOTIFY showRemoveSwatchesChanged)
    Q_PROPERTY(bool showColorAssignments READ showColorAssignments WRITE setShowColorAssignments NOTIFY
                   showColorAssignmentsChanged)
    Q_PROPERTY(bool showColorPicker READ showColorPicker WRITE setShowColorPicker NOTIFY showColorPickerChanged)
    Q_PROPERTY(
        bool showMasterPalettes READ showMasterPalettes WRITE setShowMasterPalettes NOTIFY showMasterPalettesChanged)
    Q_PROPERTY(Hueloom::Colors::ColorSpace displayColorSpace READ displayColorSpace WRITE setDisplayColorSpace NOTIFY
                   displayColorSpaceChanged)
    Q_PROPERTY(Hueloom::Colors::ColorSpace inputColorSpace READ inputColorSpace WRITE setInputColorSpace NOTIFY
                   inputColorSpaceChanged)
    Q_PROPERTY(bool inputColorAsInteger READ inputColorAsInteger WRITE setInputColorAsInteger NOTIFY
                   inputColorAsIntegerChanged)
    Q_PROPERTY(unsigned superSamplingLevel READ superSamplingLevel WRITE setSuperSamplingLevel NOTIFY
                   superSamplingLevelChanged)
    Q_PROPERTY(
        QString textureDisplayName READ textureDisplayName WRITE setTextureDisplayName NOTIFY textureDisplayNameChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle masterPaletteHandle READ masterPaletteHandle WRITE
                   setMasterPaletteHandle NOTIFY masterPaletteHandleChanged)

public:
    // Reads every backed key; registers the instance.
    Settings();
    ~Settings() override;

    // Resolves the master palette; called once the repositories are loaded.
    void initializeResources();
    // Drops the master palette before the repositories shut down.
    void releaseResources();

    // Has no property, setter or signal, so a binding cannot watch it.
    QString defaultPaletteIdentifier() const;

    // The getters return by value: a caller keeps its own copy and holds no reference into a field
    // that a setter may change meanwhile.
    QColor unassignedMaterialColor() const;
    bool highlightSwatches() const;
    bool showRemoveSwatches() const;
    bool showColorAssignments() const;
    bool showColorPicker() const;
    bool showMasterPalettes() const;
    Colors::ColorSpace displayColorSpace() const;
    Colors::ColorSpace inputColorSpace() const;
    bool inputColorAsInteger() const;
    unsigned superSamplingLevel() const;
    QString textureDisplayName() const;
    // Callers must be ready for a handle that leads to no palette before initializeResources and
    // after releaseResources.
    Brookhold::ResourceHandle masterPaletteHandle() const;

    void setUnassignedMaterialColor(const QColor &color);
    void setHighlightSwatches(bool highlight);
    void setShowRemoveSwatches(bool show);
    void setShowColorAssignments(bool show);
    void setShowColorPicker(bool show);
    void setShowMasterPalettes(bool show);
    void setDisplayColorSpace(Colors::ColorSpace space);
    void setInputColorSpace(Colors::ColorSpace space);
    void setInputColorAsInteger(bool asInteger);
    // The parameter is unsigned, so a negative int passed here arrives as a very large level.
    void setSuperSamplingLevel(unsigned level);
    void setTextureDisplayName(const QString &name);
    void setMasterPaletteHandle(const Brookhold::ResourceHandle &handle);

    // A colour from a stored value: text in the property library's form, a
    // number as grey, vectors as channels (fractions 0 to 1).
    static QColor variantToColor(const QVariant &value);

signals:
    // The names are tied to the NOTIFY entries above; renaming a signal in one place only breaks
    // the build.
    void unassignedMaterialColorChanged();
    void highlightSwatchesChanged();
    void showRemoveSwatchesChanged();
    void showColorAssignmentsChanged();
    void showColorPickerChanged();
    void showMasterPalettesChanged();
    void displayColorSpaceChanged();
    void inputColorSpaceChanged();
    void inputColorAsIntegerChanged();
    void masterPaletteHandleChanged();
    void superSamplingLevelChanged();
    void textureDisplayNameChanged();

private:
    // T is deduced from both field and value, so the two must have exactly the same type: an int
    // literal does not match the unsigned level. The stored form is a separate argument because it
    // may differ from the type kept in memory.
    template <typename T>
    bool store(T &field, const T &value, const char *key, const QVariant &stored);

    // Mutable so that the const getters can lock it too.
    mutable QMutex m_mutex;
    // A default-constructed QColor is invalid rather than black, so this field holds no usable
    // colour until one is assigned.
    QColor m_unassignedMaterialColor;
    bool m_highlightSwatches = SettingsNamesUI::kHighlightSwatchesDefault;
    bool m_showRemoveSwatches = SettingsNamesUI::kShowRemoveSwatchesDefault;
    bool m_showColorAssignments = SettingsNamesUI::kShowColorAssignmentsDefault;
    bool m_showColorPicker = SettingsNamesUI::kShowColorPickerDefault;
    bool m_showMasterPalettes = SettingsNamesUI::kShowMasterPalettesDefault;
    // The same default exists as the text "sRGB" in SettingsNamesUI; change both together.
    Colors::ColorSpace m_displayColorSpace = Colors::sRGB;
    Colors::ColorSpace m_inputColorSpace = Colors::sRGB;
    // This default is a literal, with no named constant beside its key, so other code that needs
    // it has to repeat the value.
    bool m_inputColorAsInteger = true;
    unsigned m_superSamplingLevel = SettingsNamesOpenGL::kSuperSamplingLevelDefault;
    QString m_textureDisplayName;
    Brookhold::ResourceHandle m_masterPaletteHandle;
};

} // namespace Hueloom
