#pragma once

#include "ui/application/PropertySettingsPage.h"

#include <QVector>

namespace Hueloom {
namespace UI {

// The "Graphics" page: the supersampling level and the texture cache budgets.
class TextureSettingsPage : public PropertySettingsPage
{
    Q_OBJECT

public:
    TextureSettingsPage(QSettings *defaults, QWidget *parent = nullptr);
    ~TextureSettingsPage() override;

    void setValue(Oberline::PropertyUI::Property *property, const QVariant &value, ChangeFlags flags) override;
    QVariant value(Oberline::PropertyUI::Property *property) override;

public slots:
    void revert() override;

protected:
    void loadSettings(QSettings &settings) override;
    void saveSettings(QSettings &settings) override;
    void updateUI() override;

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
};

} // namespace UI
} // namespace Hueloom
