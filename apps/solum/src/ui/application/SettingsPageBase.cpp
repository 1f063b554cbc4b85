/*
 * Gives pages empty slots to override as needed, and helpers that build entries for the property
 * editor.
 */
#include "ui/application/SettingsPageBase.h"

#include <Property.h>

namespace Hueloom {
namespace UI {

QString SettingsPageBase::key(const char *name)
{
    return QString::fromLatin1(name);
}

Oberline::PropertyUI::Property *SettingsPageBase::makeProperty(const char *name, const QString &label, const char *type)
{
    // The check below compares type by address, not by text, so a group has to be passed as the
    // kPropertyTypeBeginGroup constant itself.
    auto *property = new Oberline::PropertyUI::Property(key(name), label, key(type));
    // The pages show their groups as titled boxes.
    if (type == Oberline::PropertyUI::kPropertyTypeBeginGroup)
        property->setHint(key(Oberline::PropertyUI::kPropertyHintGroupBox), true);
    return property;
}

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
