#pragma once

#include <QVariant>
#include <QVector4D>
#include <QWidget>

namespace Oberline {
namespace Zel {

// A QVector4D edited in four spin boxes in a row.
class Vector4DWidget : public QWidget
{
    Q_OBJECT

public:
    // Wide enough for any value a scene holds, narrow enough for a form.
    static constexpr double kLimit = 1e9;

    explicit Vector4DWidget(const QVariant &value, QWidget *parent = nullptr);

    QVector4D value() const;

signals:
    void valueChanged(QVector4D value);

protected slots:
    void onValueChanged(double value);
};

} // namespace Zel
} // namespace Oberline
