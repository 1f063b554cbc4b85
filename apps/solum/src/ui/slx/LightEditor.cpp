/*
 * Builds a property panel with an intensity and a color group and acts as its delegate: the panel
 * reads through value() and hands edits to setValue(). setLightStates() supplies the states to
 * edit and picks one of them to display, while an edit goes to the controller with the whole set.
 * Changes reported by the controller come back through propertyChanged(), which redraws the panel.
 */
#include "LightEditor.h"

#include "ui/slx/controller/ProjectController.h"

#include "base/Settings.h"

#include <Property.h>
#include <PropertyEditorPanel.h>

namespace Hueloom {
namespace Solum {
namespace UI {

using namespace Oberline::PropertyUI;

LightEditor::LightEditor(ProjectController *controller, QWidget *parent)
    : QScrollArea(parent)
    , m_controller(controller)
{
    // The begin and end entries bracket the properties between them, so their order in
    // m_properties matters.
    const QString beginGroup = QString::fromLatin1(kPropertyTypeBeginGroup);
    const QString endGroup = QString::fromLatin1(kPropertyTypeEndGroup);
    m_properties << new Property(QStringLiteral("light_intensityGrp"), tr("Intensity"), beginGroup);
    m_properties << (new Property(QStringLiteral("intensity"), tr("Intensity"), QString::fromLatin1(kPropertyTypeFloat),
                                  0.0, 5.0, QVariant()))
                        ->setHint(QString::fromLatin1(kPropertyHintFullWidth), true);
    m_properties << new Property(QStringLiteral("light_intensityGrp_end"), QString(), endGroup);
    m_properties << new Property(QStringLiteral("light_colorGrp"), tr("Color"), beginGroup);
    m_properties << (new Property(QStringLiteral("color"), tr("Color"), QString::fromLatin1(kPropertyTypeColor)))
                        ->setHint(QString::fromLatin1(kPropertyHintShowSliders), true)
                        ->setHint(QString::fromLatin1(kPropertyHintFullWidth), true);
    m_properties << new Property(QStringLiteral("light_colorGrp_end"), QString(), endGroup);

    m_panel = new PropertyEditorPanel(m_properties, this, nullptr);
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setWidget(m_panel);
    setWidgetResizable(true);

    if (Settings *settings = Settings::InstancePtr())
        connect(settings, &Settings::displayColorSpaceChanged, m_panel, &PropertyEditorPanel::updateUI);
    connect(controller, &ProjectController::propertyChanged, this, &LightEditor::propertyChanged);
    // With no states the panel starts hidden and the editor disabled.
    setLightStates({});
}

LightEditor::~LightEditor()
{
    // The panel goes first: it still reads through this delegate.
    delete takeWidget();
    // The vector holds raw pointers, so clearing it alone would not free the properties.
    qDeleteAll(m_properties);
}

// Displays the first state whose light is not effectively locked, or the first state if there is
// none. For a locked A and a free B, B is shown and the editor is enabled; for A alone, A is shown
// but the editor is disabled; an empty list hides the panel.
void LightEditor::setLightStates(const QVector<LightStateSP> &states)
{
    m_states = states;
    LightStateSP candidate;
    for (const LightStateSP &state : states) {
        const LightSP light = state ? state->light() : LightSP();
        if (state && !(light && light->isLockedEffective())) {
            candidate = state;
            break;
        }
    }
    const LightStateSP displayed = candidate ? candidate : (states.isEmpty() ? LightStateSP() : states.first());
    if (displayed != m_shown) {
        // Set before the refresh, because value() answers from m_shown.
        m_shown = displayed;
        m_panel->updateUI();
    }
    // Without a light the fields would read as a black light at 0. The
    // area counts a hidden panel's size too, so its bars go with the panel.
    m_panel->setVisible(bool(m_shown));
    const Qt::ScrollBarPolicy bars = m_shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setVerticalScrollBarPolicy(bars);
    setHorizontalScrollBarPolicy(bars);
    setEnabled(bool(candidate));
}

// Passes on all of m_states, not just the displayed one, and reduces the lowest bit of the flags
// to a bool.
void LightEditor::setValue(Property *property, const QVariant &value, ChangeFlags flags)
{
    m_controller->setLightProperty(m_states, property->internalName(), property->name(), value, (flags & 1) != 0);
}

QVariant LightEditor::value(Property *property)
{
    if (!m_shown)
        return QVariant();
    return m_shown->property(property->internalName());
}

QSize LightEditor::sizeHint() const
{
    return QSize(300, 300);
}

// Reacts to a change in any of the edited states, not just the displayed one. Returning at the
// first match sends one notification per change.
void LightEditor::propertyChanged(Hueloom::ObjectSP object, const QString &)
{
    for (const LightStateSP &state : qAsConst(m_states)) {
        if (state && static_cast<Object *>(state.data()) == object.data()) {
            m_panel->updateUI();
            m_controller->notifyLightPropertyChanged();
            return;
        }
    }
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
