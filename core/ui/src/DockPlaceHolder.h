#pragma once

#include <QWidget>

namespace Oberline {
namespace UI {

// The page the default page factory makes: it only shows its window title.
class DockPlaceHolder : public QWidget
{
public:
    explicit DockPlaceHolder(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace UI
} // namespace Oberline
