/*
 * Creates the style for the key "pelto" in any letter case, and returns null for other keys.
 */
#include "PeltoStylePlugin.h"

#include "PeltoStyle.h"

QStyle *PeltoStylePlugin::create(const QString &key)
{
    if (key.toLower() == QLatin1String("pelto"))
        return new Oberline::UI::PeltoStyle;
    return nullptr;
}
