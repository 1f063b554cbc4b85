#pragma once

#include "IColorControlClient.h"
#include "PropertyEditor.h"

#include <QColor>
#include <QPointer>

class QLabel;
class QLineEdit;
class QWidget;

namespace Oberline {
namespace PropertyUI {

// A colour shown as a swatch and its four channels, as floats from 0 to 1 or
// as integers from 0 to 255; typed channels are clamped into range.
class ColorPropertyEditor : public PropertyEditor, public Oberline::UI::IColorControlClient
{
    Q_OBJECT
public:
    explicit ColorPropertyEditor(Property *property);
    ~ColorPropertyEditor() override;

    void setValue(const QVariant &value) override;
    QVariant value() const override;
    QWidget *widget() override;

    void setInputColorAsInteger(bool asInteger);
    bool inputColorAsInteger() const { return m_asInteger; }
    // The channel texts as shown.
    QStringList channelTexts() const;
    void setChannelText(int channel, const QString &text);

    void colorChanged(float r, float g, float b, float a) override;
    void colorCheckPoint() override { }

private:
    void showColor();
    void readChannel(int channel);

    QColor m_color = QColor(0, 0, 0);
    bool m_asInteger = false;
    QPointer<QWidget> m_widget;
    QLabel *m_swatch = nullptr;
    QLineEdit *m_channels[4] = {};
};

} // namespace PropertyUI
} // namespace Oberline
