#pragma once

#include "base/Colors.h"
#include "ui/application/PropertySettingsPage.h"

#include <QColor>
#include <QString>

namespace Hueloom {
namespace UI {

// A colour from a text, a number, a vector or anything QVariant converts.
QColor variantToColor(const QVariant &value);

// The "General" page: editor switches, the master palette, auto-save and the
// colour spaces.
class GeneralSettingsPage : public PropertySettingsPage
{
    Q_OBJECT

public:
    GeneralSettingsPage(QSettings *defaults, QWidget *parent = nullptr);
    ~GeneralSettingsPage() override;

    void setValue(Oberline::PropertyUI::Property *property, const QVariant &value, ChangeFlags flags) override;
    QVariant value(Oberline::PropertyUI::Property *property) override;

public slots:
    void revert() override;

protected:
    void loadSettings(QSettings &settings) override;
    void saveSettings(QSettings &settings) override;

private:
    bool autoSaveEnabled = true;
    unsigned autoSaveInterval = 60;
    Oberline::PropertyUI::Property *intervalProperty = nullptr;
    bool highlightSwatches = true;
    bool showRemoveSwatches = false;
    bool showColorAssignments = false;
    bool showColorPicker = true;
    bool showMasterPalettes = true;
    Colors::ColorSpace displayColorSpace = Colors::sRGB;
    Colors::ColorSpace inputColorSpace = Colors::sRGB;
    bool inputColorAsInteger = false;
    QString textureDisplayName = QStringLiteral("Texture");
    QColor unassignedMaterialColor = Qt::white;
    QString masterPalette;
};

} // namespace UI
} // namespace Hueloom
