#include "ui/application/PropertySettingsPage.h"

#include <Property.h>
#include <PropertyEditorPanel.h>

#include <QVBoxLayout>

namespace Hueloom {
namespace UI {

PropertySettingsPage::PropertySettingsPage(QSettings *defaults, QWidget *parent)
    : SettingsPage(defaults, parent)
{
}

PropertySettingsPage::~PropertySettingsPage()
{
    // The editor reads the properties while it goes, so it goes first.
    delete panel;
    panel = nullptr;
    qDeleteAll(properties);
}

void PropertySettingsPage::setProperties(const QVector<Oberline::PropertyUI::Property *> &pageProperties)
{
    properties = pageProperties;
    panel = new Oberline::PropertyUI::PropertyEditorPanel(properties, this, nullptr, this);
    auto *layout = new QVBoxLayout;
    // The dialog's own margins frame the page.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    setLayout(layout);
}

void PropertySettingsPage::updateUI()
{
    panel->updateUI();
}

void PropertySettingsPage::showEvent(QShowEvent *event)
{
    SettingsPage::showEvent(event);
    updateUI();
}

void PropertySettingsPage::setTargetActive(bool)
{
    updateUI();
}

} // namespace UI
} // namespace Hueloom
