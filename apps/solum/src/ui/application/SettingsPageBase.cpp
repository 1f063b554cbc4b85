#include "ui/application/SettingsPageBase.h"

namespace Hueloom {
namespace UI {

SettingsPageBase::SettingsPageBase(QWidget *parent)
    : QWidget(parent)
{
}

void SettingsPageBase::initialize()
{
}

void SettingsPageBase::apply()
{
}

void SettingsPageBase::cancel()
{
}

void SettingsPageBase::revert()
{
}

} // namespace UI
} // namespace Hueloom
