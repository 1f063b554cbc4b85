/*
 * Edits one colour through four text fields and a swatch. The stored colour is the single source:
 * setting a value, switching between integers and floats, or finishing a field changes the state
 * and then redraws all fields from it. A typed channel goes through colorChanged, which clamps it
 * and signals the edit, while setValue redraws without signalling.
 */
#include "ColorPropertyEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>

#include <algorithm>

namespace Oberline {
namespace PropertyUI {

ColorPropertyEditor::ColorPropertyEditor(Property *property)
    : PropertyEditor(property)
{
}

ColorPropertyEditor::~ColorPropertyEditor()
{
    // The guarded pointer is null if a parent has already deleted the widget, and deleting null
    // does nothing.
    delete m_widget.data();
}

void ColorPropertyEditor::setValue(const QVariant &value)
{
    const QColor color = value.value<QColor>();
    m_color = color.isValid() ? color : QColor(0, 0, 0);
    showColor();
}

QVariant ColorPropertyEditor::value() const
{
    return QVariant::fromValue(m_color);
}

QWidget *ColorPropertyEditor::widget()
{
    if (m_widget)
        return m_widget;
    m_widget = new QWidget();
    auto *layout = new QHBoxLayout(m_widget);
    layout->setContentsMargins(0, 0, 0, 0);
    m_swatch = new QLabel(m_widget);
    m_swatch->setFixedSize(24, 20);
    layout->addWidget(m_swatch);
    for (int i = 0; i < 4; ++i) {
        m_channels[i] = new QLineEdit(m_widget);
        m_channels[i]->setFixedWidth(52);
        QObject::connect(m_channels[i], &QLineEdit::editingFinished, this, [this, i] { readChannel(i); });
        layout->addWidget(m_channels[i]);
    }
    // A colour set before the widget existed becomes visible here.
    showColor();
    return m_widget;
}

void ColorPropertyEditor::setInputColorAsInteger(bool asInteger)
{
    m_asInteger = asInteger;
    showColor();
}

QStringList ColorPropertyEditor::channelTexts() const
{
    const double channels[4] = {m_color.redF(), m_color.greenF(), m_color.blueF(), m_color.alphaF()};
    QStringList texts;
    // Half intensity reads "128" as an integer and "0.500" as a float, with the decimal sign of
    // the user's locale.
    for (double c : channels)
        texts << (m_asInteger ? QString::number(qRound(c * 255)) : QLocale().toString(c, 'f', 3));
    return texts;
}

void ColorPropertyEditor::setChannelText(int channel, const QString &text)
{
    // Creates the fields if nobody has asked for the widget yet; the array holds null pointers
    // until then.
    widget();
    if (channel < 0 || channel > 3)
        return;
    m_channels[channel]->setText(text);
    readChannel(channel);
}

void ColorPropertyEditor::colorChanged(float r, float g, float b, float a)
{
    m_color = QColor::fromRgbF(std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f),
                               std::clamp(a, 0.0f, 1.0f));
    showColor();
    emit propertyChanged();
}

void ColorPropertyEditor::showColor()
{
    if (!m_widget)
        return;
    const QStringList texts = channelTexts();
    for (int i = 0; i < 4; ++i)
        m_channels[i]->setText(texts[i]);
    m_swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #888;")
                                .arg(QColor(m_color.red(), m_color.green(), m_color.blue()).name()));
}

void ColorPropertyEditor::readChannel(int channel)
{
    bool ok = false;
    double number = QLocale().toDouble(m_channels[channel]->text().trimmed(), &ok);
    if (!ok) {
        // Text that is no number: the colour stays as it was.
        showColor();
        return;
    }
    // A typed 300 becomes about 1.176 here, and colorChanged clamps it to 1, so the field then
    // shows 255.
    if (m_asInteger)
        number /= 255.0;
    // The other three channels come from the stored colour, not from their rounded texts.
    float channels[4]
        = {float(m_color.redF()), float(m_color.greenF()), float(m_color.blueF()), float(m_color.alphaF())};
    channels[channel] = float(number);
    colorChanged(channels[0], channels[1], channels[2], channels[3]);
}

} // namespace PropertyUI
} // namespace Oberline
