/*
 * Holds one double with its range, step, type and mode, and splits the painting of a slider into
 * small overridable pieces. The figure and slot methods hand back rectangles and ends through
 * reference arguments, and the paint methods take such rectangles as input, so geometry and
 * drawing can be overridden apart. Conversion between values and positions is not virtual, so a
 * subclass can change look and layout without replacing the mapping. Mouse and paint work enters
 * through the protected QWidget event overrides.
 */
#pragma once

#include <QColor>
#include <QGradient>
#include <QLine>
#include <QVector>
#include <QWidget>

namespace Oberline {
namespace UI {

// A self-painted slider for one number, mapped linearly or non-linearly onto
// the widget, with ticks and labels; mouse only, values snapped to round numbers.
class Slider : public QWidget
{
    Q_OBJECT
public:
    enum ValueType
    {
        Integer = 0,
        Real = 1
    };
    // Registers the names with Qt's meta-object system, so renaming an enumerator also changes the
    // strings that QMetaEnum reports.
    Q_ENUM(ValueType)
    enum SliderMode
    {
        Linear = 0,
        Logarithmic = 1
    };
    Q_ENUM(SliderMode)

    explicit Slider(ValueType type = Real, SliderMode mode = Linear, Qt::Orientation orientation = Qt::Horizontal,
                    QWidget *parent = nullptr);

    double value() const { return _value; }
    double minimum() const { return _minimum; }
    double maximum() const { return _maximum; }
    double step() const { return _step; }
    ValueType type() const { return _type; }
    SliderMode mode() const { return _mode; }
    Qt::Orientation orientation() const { return _orientation; }
    int minTickSeparation() const { return _minTickSeparation; }
    // Signed width of the range: 0 when both ends are equal and negative when they are swapped, so
    // test it before dividing by it.
    double rangeDelta() const { return _maximum - _minimum; }

    void setStep(double step) { _step = step; }
    void setColor(const QColor &color);
    void setColor(const QGradient &gradient);
    QColor color() const { return _color; }
    bool usesGradient() const { return _useGradient; }
    // Returns the member itself, so the reference follows later changes and ends with the slider;
    // color() hands out a copy.
    const QGradient &gradient() const { return _gradient; }

    QSize sizeHint() const override;

signals:
    void sliderMoved(double value);
    void sliderPressed();
    void sliderReleased();
    void valueChanged(double value);

public slots:
    void setOrientation(Qt::Orientation orientation);
    // Stores the value (rounded for Integer) without emitting anything.
    void setValue(double value);
    void setMode(SliderMode mode);
    void setType(ValueType type);
    void setRange(double minimum, double maximum);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setMinTickSeparation(int pixels);

protected:
    virtual void figureThumbSlot(QRect &slot);
    virtual void figureTickSlots(QRect &ticks, QRect &labels);
    virtual void slotSize(int &start, int &end);
    virtual void paintBackground(QPainter &painter);
    // Takes no painter: a tick goes into lines, and drawTickLines accepts such a vector together
    // with the painter.
    virtual void paintTick(QVector<QLine> &lines, const QRect &slot, int position, int length);
    virtual void paintLabel(QPainter &painter, const QRect *labels, int position, double value);
    virtual void paintLinearTicks(QPainter &painter, const QRect &ticks, const QRect *labels);
    virtual void paintLogTicks(QPainter &painter, const QRect &ticks, const QRect *labels);
    virtual void paintSquareTicks(QPainter &painter, const QRect &ticks, const QRect *labels);
    virtual void paintTicks(QPainter &painter);
    virtual void paintThumb(QPainter &painter);
    virtual void paintOutOfRangeThumb(QPainter &painter, const QRect &thumb, int side) const;
    virtual QColor thumbColor();

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    bool isLog() const;
    double positionToValue(double position) const;
    double valueToPosition(double value, bool clamp) const;
    int eventSlotSize(int &start, int &end, QPoint point);

private:
    // Coordinate of slot fraction p between the slot's start and far end.
    static int coordinateAt(double p, int start, int end);
    void drawTickLines(QPainter &painter, const QVector<QLine> &lines);

    // _value, _maximum, _step, _type and _mode have no initialiser here, so the constructor must
    // set them before anything reads them.
    double _value;
    double _minimum = 0;
    double _maximum;
    double _step;
    ValueType _type;
    SliderMode _mode;
    Qt::Orientation _orientation = Qt::Horizontal;
    int _minTickSeparation = 5;
    QColor _color;
    QGradient _gradient;
    bool _useGradient = false;
};

} // namespace UI
} // namespace Oberline
