#pragma once

#include "ProgressManager.h"

namespace Oberline {
namespace UI {

class ProgressDialog;

// The progress manager that shows every task as a row of a progress dialog.
class DialogProgressManager : public ProgressManager
{
    Q_OBJECT
public:
    explicit DialogProgressManager(QWidget *parent = nullptr);
    ~DialogProgressManager() override;

    QWidget *progressWidget() override;
    void saveState() override;
    bool restoreState() override;
    bool createProgressWidget(QWidget *parent, const QString &title, const QString &objectName) override;
    bool createProgressWidget(QWidget *parent) override;
    bool deleteProgressWidget() override;

    ProgressDialog *dialog() const { return _dialog; }

private:
    ProgressDialog *_dialog = nullptr;
};

} // namespace UI
} // namespace Oberline
