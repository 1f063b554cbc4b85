#pragma once

#include <QCheckBox>
#include <QList>
#include <QPointer>

namespace Oberline {
namespace UI {

class VisibilitySetter;

// A checkable triangle (right: closed, down: open) that shows or hides the
// widgets attached to it when its pass runs.
class DisclosureButton : public QCheckBox
{
    Q_OBJECT
public:
    explicit DisclosureButton(QWidget *parent = nullptr, bool showAddedWidgets = true);
    ~DisclosureButton() override;

    void addWidget(QWidget *widget);
    void removeWidget(QWidget *widget);
    QList<QWidget *> attached() const;

    void setVisible(bool visible) override;

public slots:
    void showOrHideWidgets();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showOrHideWidgets(VisibilitySetter &setter);
    void showWidgets(VisibilitySetter &setter);
    void hideWidgets(VisibilitySetter &setter);

    // Guarded: a widget destroyed while attached simply drops out.
    QList<QPointer<QWidget>> attachedWidgets;
    bool showAddedWidgets;
};

} // namespace UI
} // namespace Oberline
