#include "Vector4DWidget.h"

#include <QDoubleSpinBox>
#include <QGridLayout>

#include <cmath>

namespace Oberline {
namespace Zel {

Vector4DWidget::Vector4DWidget(const QVariant &value, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QGridLayout(this);
    const QVector4D vector = value.canConvert<QVector4D>() ? value.value<QVector4D>() : QVector4D();
    const float components[] = {vector.x(), vector.y(), vector.z(), vector.w()};
    for (int i = 0; i < 4; ++i) {
        auto *box = new QDoubleSpinBox(this);
        box->setSingleStep(0.1);
        // The range comes before the value, so the value is not clamped to 0..99.99.
        box->setRange(-kLimit, kLimit);
        box->setValue(std::isnan(components[i]) ? 0.0 : static_cast<double>(components[i]));
        layout->addWidget(box, 0, i);
        connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &Vector4DWidget::onValueChanged);
    }
}

QVector4D Vector4DWidget::value() const
{
    auto *grid = static_cast<QGridLayout *>(layout());
    float components[4] = {};
    for (int i = 0; i < 4; ++i) {
        QLayoutItem *item = grid->itemAtPosition(0, i);
        if (auto *box = item ? qobject_cast<QDoubleSpinBox *>(item->widget()) : nullptr)
            components[i] = static_cast<float>(box->value());
    }
    return QVector4D(components[0], components[1], components[2], components[3]);
}

void Vector4DWidget::onValueChanged(double)
{
    emit valueChanged(value());
}

} // namespace Zel
} // namespace Oberline
