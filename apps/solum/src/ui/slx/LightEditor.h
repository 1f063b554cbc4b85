#pragma once

#include "model/slx/Light.h"

#include <PropertyEditorDelegate.h>

#include <QScrollArea>
#include <QVector>

namespace Oberline {
namespace PropertyUI {
class PropertyEditorPanel;
}
} // namespace Oberline

namespace Hueloom {
namespace Solum {
namespace UI {

class ProjectController;

// Edits the intensity and colour that the selected lights have in the
// working look; every edit reaches all selected states as one undo step.
class LightEditor : public QScrollArea, public Oberline::PropertyUI::IPropertyEditorDelegate
{
    Q_OBJECT

public:
    LightEditor(ProjectController *controller, QWidget *parent = nullptr);
    ~LightEditor() override;

    void setLightStates(const QVector<LightStateSP> &states);

    void setValue(Oberline::PropertyUI::Property *property, const QVariant &value, ChangeFlags flags) override;
    QVariant value(Oberline::PropertyUI::Property *property) override;

    QSize sizeHint() const override;

    LightStateSP shownState() const { return m_shown; }
    Oberline::PropertyUI::PropertyEditorPanel *panel() const { return m_panel; }

public slots:
    void propertyChanged(Hueloom::ObjectSP object, const QString &name);

private:
    ProjectController *m_controller;
    QVector<LightStateSP> m_states;
    LightStateSP m_shown;
    QVector<Oberline::PropertyUI::Property *> m_properties;
    Oberline::PropertyUI::PropertyEditorPanel *m_panel = nullptr;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
