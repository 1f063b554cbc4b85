#pragma once

#include <QLayout>
#include <QList>

namespace Oberline {
namespace UI {

// Stacks items top to bottom at full width and at the height calculateSize
// returns; never stretches. With expandSpace the first item gets everything.
class VerticalLayout : public QLayout
{
public:
    VerticalLayout(QWidget *parent, int margin, int spacing);
    explicit VerticalLayout(int spacing = -1);
    ~VerticalLayout() override;

    void addItem(QLayoutItem *item) override;
    void insertItem(int index, QLayoutItem *item);
    void insertWidget(int index, QWidget *widget);
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;

    void expandSpace(bool enabled);

protected:
    // Height used for `item` by the layout pass; derived layouts collapse items here.
    virtual QSize calculateSize(QLayoutItem *item) const;

private:
    template <typename SizeOf>
    QSize stackedSize(SizeOf sizeOf) const;

    bool expandSpaceEnabled = false;
    QList<QLayoutItem *> items;
};

} // namespace UI
} // namespace Oberline
