#include "Slider.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSlider>

#include <climits>
#include <cmath>

namespace Oberline {
namespace Zel {

Slider::Slider(QWidget *parent)
    : QWidget(parent)
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_text(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_text->setMinimumWidth(30);
    m_text->setMaximumWidth(30);
    m_text->setEnabled(false);
    layout->addWidget(m_text, 0);
    layout->addWidget(m_slider, 1);
    connect(m_slider, &QSlider::valueChanged, this, &Slider::onValueChanged);
}

int Slider::toPosition(double value, double step)
{
    const double steps = std::round(value / step);
    if (std::isnan(steps))
        return 0;
    if (steps >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (steps <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(steps);
}

void Slider::setSingleStep(const double &step)
{
    m_step = step;
    m_slider->setSingleStep(1);
    m_slider->setMaximum(toPosition(m_maximum, m_step));
    m_slider->setMinimum(toPosition(m_minimum, m_step));
    m_slider->setValue(toPosition(m_value, m_step));
}

void Slider::setMaximum(const double &maximum)
{
    m_maximum = maximum;
    m_slider->setMaximum(toPosition(m_maximum, m_step));
}

void Slider::setMinimum(const double &minimum)
{
    m_minimum = minimum;
    m_slider->setMinimum(toPosition(m_minimum, m_step));
}

void Slider::setValue(const double &value)
{
    m_value = value;
    showValue();
    m_slider->setValue(toPosition(m_value, m_step));
}

void Slider::onValueChanged(int position)
{
    m_value = position * m_step;
    showValue();
    emit valueChanged(m_value);
}

void Slider::showValue()
{
    m_text->setText(QString::number(m_value, 'g', 6));
}

} // namespace Zel
} // namespace Oberline
