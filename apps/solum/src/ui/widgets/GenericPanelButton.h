#pragma once

#include <QModelIndex>
#include <QRect>
#include <QString>

class QPainter;

namespace Hueloom {
namespace UI {

// A small round button drawn inside a row, a tile or a section header.
class GenericPanelButton
{
public:
    explicit GenericPanelButton(int position);
    GenericPanelButton(const GenericPanelButton &) = delete;
    GenericPanelButton &operator=(const GenericPanelButton &) = delete;
    virtual ~GenericPanelButton();

    virtual void clicked(bool altModifier, const QModelIndex &index) = 0;
    virtual bool isVisible(const QModelIndex &index);
    virtual const QString &toolTip(const QModelIndex &index) = 0;
    // Draws the button's content inside its circle.
    virtual void paint(QPainter *painter, const QRect &rect, const QModelIndex &index) = 0;

    int position() const { return m_position; }
    // A 14 x 14 square 4 pixels above the area's bottom, 20 pixels a button.
    QRect elementRect(const QRect &area, bool rightAligned) const;
    void drawElement(QPainter *painter, const QRect &area, const QModelIndex &index, bool rightAligned);

private:
    int m_position;
};

} // namespace UI
} // namespace Hueloom
