/*
 * Opens a per-user INI store whose organization is a process-wide name, read at construction, so
 * SetName must come first.
 */
#include "AppSettings.h"

#include <utility>

namespace Oberline {
namespace UI {

std::string AppSettings::_name;

AppSettings::AppSettings()
    : QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(_name), QString())
{
    setFallbacksEnabled(false);
}

void AppSettings::SetName(std::string name)
{
    _name = std::move(name);
}

} // namespace UI
} // namespace Oberline
