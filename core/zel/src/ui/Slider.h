#pragma once

#include <QWidget>

class QLineEdit;
class QSlider;

namespace Oberline {
namespace Zel {

// A floating-point value on an integer slider with a fixed step, shown beside it.
class Slider : public QWidget
{
    Q_OBJECT

public:
    explicit Slider(QWidget *parent = nullptr);

    void setSingleStep(const double &step);
    void setMaximum(const double &maximum);
    void setMinimum(const double &minimum);
    void setValue(const double &value);
    double value() const { return m_value; }
    double singleStep() const { return m_step; }
    double maximum() const { return m_maximum; }
    double minimum() const { return m_minimum; }

    // Nearest slider position, halves away from zero; NaN gives 0 and values
    // beyond the int range the nearest end.
    static int toPosition(double value, double step);

signals:
    void valueChanged(double value);

private slots:
    void onValueChanged(int position);

private:
    void showValue();

    double m_step = 0.01;
    double m_maximum = 0.99;
    double m_minimum = 0.0;
    double m_value = 0.0;
    QSlider *m_slider;
    QLineEdit *m_text;
};

} // namespace Zel
} // namespace Oberline
