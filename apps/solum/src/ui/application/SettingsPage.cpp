/*
 * Opens the application settings for each load or save and passes them to two hooks, empty here,
 * that a page overrides.
 */
#include "ui/application/SettingsPage.h"

#include <QSettings>

namespace Hueloom {
namespace UI {

SettingsPage::SettingsPage(QSettings *defaults, QWidget *parent)
    : SettingsPageBase(parent)
    , defaults(defaults)
{
}

void SettingsPage::initialize()
{
    QSettings settings;
    loadSettings(settings);
}

void SettingsPage::apply()
{
    QSettings settings;
    saveSettings(settings);
}

void SettingsPage::cancel()
{
}

void SettingsPage::revert()
{
    // Only refills the page; the application settings change when apply runs.
    if (defaults)
        loadSettings(*defaults);
}

void SettingsPage::loadSettings(QSettings &)
{
}

void SettingsPage::saveSettings(QSettings &)
{
}

} // namespace UI
} // namespace Hueloom
