#pragma once

#include <QDialog>

namespace Hueloom {
namespace About {

// The toolkit's notice, opened over the about dialog and covering it.
class AboutCopyrightWindow : public QDialog
{
    Q_OBJECT
public:
    AboutCopyrightWindow();

    void setup(QWidget *parent);

public slots:
    void closeButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace About
} // namespace Hueloom
