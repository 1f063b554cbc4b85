#pragma once

#include <QWidget>

namespace Hueloom {
namespace UI {

// A page of the preferences dialog. The dialog drives it through these four
// slots, so a page never talks to the dialog's buttons.
class SettingsPageBase : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsPageBase(QWidget *parent = nullptr);

public slots:
    virtual void initialize();
    virtual void apply();
    virtual void cancel();
    virtual void revert();
};

} // namespace UI
} // namespace Hueloom
