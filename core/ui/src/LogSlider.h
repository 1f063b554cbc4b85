/*
 * Declares an integer slider that works on a logarithmic scale: positions are exponents scaled by
 * the precision, so at precision 100 position 250 stands for 10^2.5, about 316. A range has to be
 * set before real values can be read or written. The exponents and precision kept here tie
 * QSlider's integer positions to those real values, and the remaining settings concern the custom
 * painting.
 */
#pragma once

#include <QColor>
#include <QSlider>

namespace Oberline {
namespace UI {

// A QSlider whose integer positions stand for 10^(position / precision), with
// its own decade and mantissa ticks.
class LogSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(double realValue READ realValue WRITE setRealValue)
    Q_PROPERTY(bool drawLogTicks READ drawLogTicks WRITE setDrawLogTicks)
    Q_PROPERTY(int tickTextSize READ tickTextSize WRITE setTickTextSize)
    Q_PROPERTY(QColor tickColor READ tickColor WRITE setTickColor)
    Q_PROPERTY(QColor expTickColor READ expTickColor WRITE setExpTickColor)
public:
    explicit LogSlider(QWidget *parent = nullptr);
    LogSlider(Qt::Orientation orientation, QWidget *parent);

    // Throws std::invalid_argument for a precision below 1 or equal exponents.
    void setRealRange(int minExp, int maxExp, int precision);
    // Both throw std::logic_error until a range was set.
    double realValue() const;
    void setRealValue(double value);

    // Bounds are powers of ten, not real values: -2 stands for 0.01, which at precision 100 is
    // position -200.
    int minExponent() const { return minExp; }
    int maxExponent() const { return maxExp; }
    int realPrecision() const { return precision; }

    bool drawLogTicks() const { return _drawLogTicks; }
    // Like the setters below, this only stores the value and requests no repaint.
    void setDrawLogTicks(bool on) { _drawLogTicks = on; }
    int tickTextSize() const { return _tickTextSize; }
    void setTickTextSize(int pixels) { _tickTextSize = pixels; }
    QColor tickColor() const { return _tickColor; }
    void setTickColor(const QColor &color) { _tickColor = color; }
    QColor expTickColor() const { return _expTickColor; }
    void setExpTickColor(const QColor &color) { _expTickColor = color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

    // The two conversions run in opposite directions. Positions are whole numbers, so the
    // precision limits the resolution: at precision 10, neighbouring positions differ by a factor
    // of 10^0.1, about 1.26.
    double calculateRealValue(int position) const;
    int calculateSliderValue(double value) const;

private:
    int tickPosition(double value, int offset, int length) const;
    void preprocessTicks(bool *flags, int length, int minSeparation) const;
    bool checkTick(const QRect &handle, int position) const;
    void drawTick(QPainter &painter, const QRect &groove, int position, bool labelled) const;
    void drawText(QPainter &painter, const QRect &area, int position, const QString &text, bool atStart) const;
    QSize withTickText(QSize size) const;

    int minExp = 0;
    int maxExp = 0;
    // Zero can't come from setRealRange, which rejects precisions below 1, so it differs from any
    // valid setting.
    int precision = 0;
    double minReal = 0;
    double maxReal = 0;
    bool _drawLogTicks = true;
    int _tickTextSize = 8;
    QColor _tickColor;
    QColor _expTickColor;
};

} // namespace UI
} // namespace Oberline
