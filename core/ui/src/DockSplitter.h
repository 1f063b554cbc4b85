#pragma once

#include <QList>
#include <QSplitter>

namespace Oberline {
namespace UI {

// A splitter of the dock tree: leaves the tree when it runs empty and can give
// all its room to one child for a while.
class DockSplitter : public QSplitter
{
public:
    explicit DockSplitter(Qt::Orientation orientation = Qt::Vertical);
    ~DockSplitter() override;

    void updateDocks();
    // -1 restores the sizes from before the last expand.
    void expand(int index);
    QList<int> realSizes() const;

protected:
    bool event(QEvent *event) override;

private:
    QList<int> savedSizes;
};

} // namespace UI
} // namespace Oberline
