#pragma once

#include "DropAcceptingWidget.h"

#include <QListWidget>

namespace Oberline {
namespace UI {

// A list widget that reports files dropped on it as a signal.
class DropAcceptingListWidget : public DropAcceptingWidget<QListWidget>
{
    Q_OBJECT
public:
    explicit DropAcceptingListWidget(QWidget *parent = nullptr);

signals:
    void droppedUrls(const QStringList &paths) override;
};

} // namespace UI
} // namespace Oberline
