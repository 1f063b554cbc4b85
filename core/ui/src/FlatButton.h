#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace Oberline {
namespace UI {

// An icon-only button without frame or background.
class FlatButton : public QAbstractButton
{
public:
    FlatButton(const QIcon &icon, QWidget *parent);
    ~FlatButton() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace UI
} // namespace Oberline
