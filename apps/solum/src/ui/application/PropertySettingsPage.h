#pragma once

#include "ui/application/IActionTarget.h"
#include "ui/application/SettingsPage.h"

#include <PropertyEditorDelegate.h>

#include <QVector>

namespace Oberline {
namespace PropertyUI {
class Property;
class PropertyEditorPanel;
} // namespace PropertyUI
} // namespace Oberline

namespace Hueloom {
namespace UI {

// A settings page shown as one property editor: the page owns its properties
// and answers the editor's reads and writes from its own fields.
class PropertySettingsPage : public SettingsPage,
                             public IActionTarget,
                             public Oberline::PropertyUI::IPropertyEditorDelegate
{
    Q_OBJECT

public:
    PropertySettingsPage(QSettings *defaults, QWidget *parent = nullptr);
    ~PropertySettingsPage() override;

    Oberline::PropertyUI::PropertyEditorPanel *propertyPanel() const { return panel; }

    void setTargetActive(bool active) override;

protected:
    // Builds the editor for the page's properties, which the page then owns.
    void setProperties(const QVector<Oberline::PropertyUI::Property *> &pageProperties);
    void showEvent(QShowEvent *event) override;
    virtual void updateUI();

    Oberline::PropertyUI::PropertyEditorPanel *panel = nullptr;

private:
    QVector<Oberline::PropertyUI::Property *> properties;
};

} // namespace UI
} // namespace Hueloom
