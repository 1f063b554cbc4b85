#pragma once

#include <QDialog>
#include <QEvent>
#include <QPointer>

class QScrollArea;

namespace Oberline {
namespace UI {

class DialogProgressManager;
class ProgressWidget;
class VerticalLayout;

// Carries a finished row to the dialog, which deletes it once the pass that
// removed it is over.
class ProgressWidgetDelete : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(3718);

    explicit ProgressWidgetDelete(ProgressWidget *row);

    QPointer<ProgressWidget> row;
};

// The tool window that lists one row per progress task and keeps the records.
class ProgressDialog : public QDialog
{
    Q_OBJECT
public:
    ProgressDialog(DialogProgressManager *manager, QWidget *parent);
    ~ProgressDialog() override;

    QSize sizeHint() const override;
    void setVisible(bool visible) override;

    VerticalLayout *rowLayout() const { return rows; }

signals:
    void closing();
    void visibilityChanged(bool visible);

public slots:
    // The update pass over every task record.
    void wake();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    DialogProgressManager *manager;
    VerticalLayout *rows = nullptr;
    QScrollArea *scrollArea = nullptr;
};

} // namespace UI
} // namespace Oberline
