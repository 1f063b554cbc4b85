#pragma once

#include <QToolButton>

namespace Hueloom {
namespace UI {

// The panels' tool button, always painted with the auto-raise look.
class ToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ToolButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace UI
} // namespace Hueloom
