#pragma once

#include "AboutCopyrightWindow.h"
#include "AboutScreenT.h"

#include <QDialog>

namespace Hueloom {
namespace About {

// The about dialog: the splash picture with the version, closed by a click.
class AboutScreen : public AboutScreenT<QDialog>
{
    Q_OBJECT
public:
    explicit AboutScreen(QWidget *parent);

    QSize sizeHint() const override;
    void prepareCopyrightWindow();
    AboutCopyrightWindow *copyrightWindow() { return &m_copyrightWindow; }

public slots:
    void copyrightButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    AboutCopyrightWindow m_copyrightWindow;
};

} // namespace About
} // namespace Hueloom
