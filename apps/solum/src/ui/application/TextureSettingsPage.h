#pragma once

#include "ui/application/IActionTarget.h"
#include "ui/application/SettingsPage.h"

#include <PropertyEditorDelegate.h>

#include <QVector>

namespace Oberline {
namespace PropertyUI {
class Property;
class PropertyEditorPanel;
} // namespace PropertyUI
} // namespace Oberline

namespace Hueloom {
namespace UI {

// The "Graphics" page: the supersampling level and the texture cache budgets.
class TextureSettingsPage : public SettingsPage,
                            public IActionTarget,
                            public Oberline::PropertyUI::IPropertyEditorDelegate
{
    Q_OBJECT

public:
    TextureSettingsPage(QSettings *defaults, QWidget *parent = nullptr);
    ~TextureSettingsPage() override;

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
    unsigned superSamplingLevel = 1;
    // The level as stored, which may be above what the driver offers.
    unsigned storedSuperSamplingLevel = 1;
    bool overrideCacheSize = false;
    unsigned ramCacheSizeMB = 1024;
    unsigned gpuCacheSizeMB = 1024;
    unsigned maxSamples = 1;
    Oberline::PropertyUI::Property *samplesProperty = nullptr;
    Oberline::PropertyUI::Property *samplesLimitProperty = nullptr;
    Oberline::PropertyUI::Property *ramProperty = nullptr;
    Oberline::PropertyUI::Property *ramShareProperty = nullptr;
    Oberline::PropertyUI::Property *gpuProperty = nullptr;
    QVector<Oberline::PropertyUI::Property *> properties;
    Oberline::PropertyUI::PropertyEditorPanel *panel = nullptr;
};

} // namespace UI
} // namespace Hueloom
