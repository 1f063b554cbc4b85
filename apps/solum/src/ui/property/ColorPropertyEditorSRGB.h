#pragma once

#include "ColorPropertyEditor.h"

namespace Hueloom {
namespace PropertyUI {

// Shows and takes colours in the user's input colour space and hands linear
// colours to the property.
class ColorPropertyEditorSRGB : public Oberline::PropertyUI::ColorPropertyEditor
{
    Q_OBJECT
public:
    explicit ColorPropertyEditorSRGB(Oberline::PropertyUI::Property *property);

    static Oberline::PropertyUI::PropertyEditor *create(Oberline::PropertyUI::Property *property);

    void setValue(const QVariant &value) override;
    QVariant value() const override;

private slots:
    void onInputColorRangeChanged();
};

} // namespace PropertyUI
} // namespace Hueloom
