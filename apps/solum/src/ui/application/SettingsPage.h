#pragma once

#include "ui/application/SettingsPageBase.h"

class QSettings;

namespace Hueloom {
namespace UI {

// A page whose values live in the application settings; Restore Defaults
// reloads them from the defaults file, when there is one.
class SettingsPage : public SettingsPageBase
{
    Q_OBJECT

public:
    SettingsPage(QSettings *defaults, QWidget *parent = nullptr);

public slots:
    void initialize() override;
    void apply() override;
    void cancel() override;
    void revert() override;

protected:
    virtual void loadSettings(QSettings &settings);
    virtual void saveSettings(QSettings &settings);

    QSettings *defaults;
};

} // namespace UI
} // namespace Hueloom
