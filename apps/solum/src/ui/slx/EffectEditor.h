/*
 * Declares the section widget for one effect and the title bar that sits on top of it. The section
 * creates the title bar, which in turn asks the section for the effect and its selected state.
 * Both emit effectSelected with the same arguments, so an owner can connect one slot to both; the
 * selection changes only when that owner calls setSelected().
 */
#pragma once

#include "model/slx/Effect.h"

#include <PropertyEditorDelegate.h>
#include <TextureChoice.h>

#include <QVector>
#include <QWidget>

namespace Oberline {
namespace PropertyUI {
class Property;
class PropertyEditorPanel;
} // namespace PropertyUI
namespace UI {
class DisclosureButton;
}
} // namespace Oberline

namespace Hueloom {
namespace Solum {
namespace UI {

class EffectEditor;
class FilterEditor;
class ProjectController;

// The pill-shaped head of an effect's section: the fold toggle and the name.
class EffectEditorTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit EffectEditorTitleBar(EffectEditor *section);

    Oberline::UI::DisclosureButton *disclosureButton() const { return m_button; }

signals:
    // With exclusive set, the other sections are to lose their selection; without it, they keep
    // their state.
    void effectSelected(Hueloom::Solum::EffectSP effect, bool select, bool exclusive);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    EffectEditor *m_section;
    Oberline::UI::DisclosureButton *m_button;
};

// One effect of a filter: its parameters, edited with undo.
class EffectEditor : public QWidget, public Oberline::PropertyUI::IPropertyEditorDelegate
{
    Q_OBJECT

public:
    EffectEditor(ProjectController *controller, EffectSP effect, FilterEditor *owner);
    ~EffectEditor() override;

    EffectSP effect() const { return m_effect; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    EffectEditorTitleBar *titleBar() const { return m_titleBar; }
    Oberline::PropertyUI::PropertyEditorPanel *panel() const { return m_panel; }
    const QVector<Oberline::PropertyUI::Property *> &properties() const { return m_properties; }

    void setValue(Oberline::PropertyUI::Property *property, const QVariant &value, ChangeFlags flags) override;
    QVariant value(Oberline::PropertyUI::Property *property) override;

signals:
    // Emitted when the effect changes while its section is not selected.
    void effectSelected(Hueloom::Solum::EffectSP effect, bool select, bool exclusive);

public slots:
    void setExpanded(bool expanded);
    void updateUI();
    void updateTextures();
    void propertyChanged(Hueloom::ObjectSP object, const QString &name);

private:
    bool applyFitAction(Oberline::PropertyUI::Property *property);
    QVector<Oberline::PropertyUI::TextureChoice> textureChoices() const;
    void updateEnabledRows();

    FilterEditor *m_owner;
    ProjectController *m_controller;
    // May be null: value() then returns an invalid QVariant and setValue() does nothing.
    EffectSP m_effect;
    EffectEditorTitleBar *m_titleBar = nullptr;
    Oberline::PropertyUI::PropertyEditorPanel *m_panel = nullptr;
    bool m_selected = false;
    // The panel works on these same pointers; the destructor frees them only if m_ownsProperties
    // is set.
    QVector<Oberline::PropertyUI::Property *> m_properties;
    bool m_ownsProperties = false;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
