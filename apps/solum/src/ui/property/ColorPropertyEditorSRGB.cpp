/*
 * Converts colours between the linear form the property uses and the colour space chosen in the
 * settings, on the way into the base editor and on the way out. The space is looked up for each
 * transfer, while the choice of integer input is pushed to the editor at construction and on each
 * change signal.
 */
#include "ColorPropertyEditorSRGB.h"

#include "base/Colors.h"
#include "base/Settings.h"

namespace Hueloom {
namespace PropertyUI {

namespace {

// Read at every transfer, so a change of the setting counts at the next one.
Colors::ColorSpace inputSpace()
{
    const Settings *settings = Settings::InstancePtr();
    return settings ? settings->inputColorSpace() : Colors::Linear;
}

} // namespace

ColorPropertyEditorSRGB::ColorPropertyEditorSRGB(Oberline::PropertyUI::Property *property)
    : Oberline::PropertyUI::ColorPropertyEditor(property)
{
    if (Settings *settings = Settings::InstancePtr()) {
        connect(settings, &Settings::inputColorAsIntegerChanged, this,
                &ColorPropertyEditorSRGB::onInputColorRangeChanged);
        // The signal reports later changes only, so the current choice is applied here.
        setInputColorAsInteger(settings->inputColorAsInteger());
    }
}

Oberline::PropertyUI::PropertyEditor *ColorPropertyEditorSRGB::create(Oberline::PropertyUI::Property *property)
{
    return new ColorPropertyEditorSRGB(property);
}

void ColorPropertyEditorSRGB::onInputColorRangeChanged()
{
    if (const Settings *settings = Settings::InstancePtr())
        setInputColorAsInteger(settings->inputColorAsInteger());
}

void ColorPropertyEditorSRGB::setValue(const QVariant &value)
{
    const QColor linear = Settings::variantToColor(value);
    Oberline::PropertyUI::ColorPropertyEditor::setValue(
        QVariant::fromValue(Colors::linearColorTo(inputSpace(), linear)));
}

QVariant ColorPropertyEditorSRGB::value() const
{
    // Reverses setValue(), so both must use the same space for a colour to survive the round trip.
    const QColor shown = Settings::variantToColor(Oberline::PropertyUI::ColorPropertyEditor::value());
    return QVariant::fromValue(Colors::linearColorFrom(inputSpace(), shown));
}

} // namespace PropertyUI
} // namespace Hueloom
