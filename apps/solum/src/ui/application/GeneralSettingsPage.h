#pragma once

#include "base/Colors.h"
#include "ui/application/IActionTarget.h"
#include "ui/application/SettingsPage.h"

#include <PropertyEditorDelegate.h>

#include <QColor>
#include <QString>

namespace Oberline {
namespace PropertyUI {
class Property;
class PropertyEditorPanel;
} // namespace PropertyUI
} // namespace Oberline

namespace Hueloom {
namespace UI {

// A colour from a text, a number, a vector or anything QVariant converts.
QColor variantToColor(const QVariant &value);

// The "General" page: editor switches, the master palette, auto-save and the
// colour spaces.
class GeneralSettingsPage : public SettingsPage,
                            public IActionTarget,
                            public Oberline::PropertyUI::IPropertyEditorDelegate
{
    Q_OBJECT

public:
    GeneralSettingsPage(QSettings *defaults, QWidget *parent = nullptr);
    ~GeneralSettingsPage() override;

    Oberline::PropertyUI::PropertyEditorPanel *propertyPanel() const { return panel; }

    void setValue(Oberline::PropertyUI::Property *property, const QVariant &value, ChangeFlags flags) override;
    QVariant value(Oberline::PropertyUI::Property *property) override;
    void setTargetActive(bool active) override;

public slots:
    void revert() override;

protected:
    void showEvent(QShowEvent *event) override;
    void loadSettings(QSettings &settings) override;
    void saveSettings(QSettings &settings) override;
    virtual void updateUI();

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
    QVector<Oberline::PropertyUI::Property *> properties;
    Oberline::PropertyUI::PropertyEditorPanel *panel = nullptr;
};

} // namespace UI
} // namespace Hueloom
