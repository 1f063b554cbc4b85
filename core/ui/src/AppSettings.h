#pragma once

#include <QSettings>

#include <string>

namespace Oberline {
namespace UI {

// The widget library's own INI settings in the user's scope.
class AppSettings : public QSettings
{
public:
    AppSettings();

    static void SetName(std::string name);

private:
    static std::string _name;
};

} // namespace UI
} // namespace Oberline
