/*
 * Declares the widget that stacks the effects of a filter, with accessors for its sections,
 * buttons and effect list. Its slots are the targets of the buttons, of the sections' selection
 * signals and of the controller's filterChanged signal. Through effectSelectionChanged it tells
 * listeners to ask for selectedEffects() again.
 */
#pragma once

#include "model/slx/Filter.h"

#include <QVector>
#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QScrollArea;

namespace Oberline {
namespace PropertyUI {
class PropertyEditorPanel;
}
namespace UI {
class BubbleWidget;
}
} // namespace Oberline

namespace Hueloom {
namespace UI {
class ToolButton;
// Declaring the template is enough here because only a pointer to the layout is stored; the full
// definition is needed where the layout is created and used.
template <typename Header, typename Body>
class CollapsingLayout;
} // namespace UI
namespace Solum {
namespace UI {

class EffectEditor;
class EffectEditorTitleBar;
class ProjectController;

// The effects of one filter as a stack of sections, with buttons to add,
// remove and reorder them; every change is one undo step.
class FilterEditor : public QWidget
{
    Q_OBJECT

public:
    FilterEditor(ProjectController *controller, QWidget *parent = nullptr);
    ~FilterEditor() override;

    void setFilter(FilterSP filter);
    FilterSP filter() const { return m_filter; }
    QVector<EffectSP> selectedEffects() const;
    const QVector<EffectEditor *> &sections() const { return m_sections; }

    QSize sizeHint() const override { return QSize(300, 200); }
    QSize minimumSizeHint() const override { return QSize(300, 200); }

    Hueloom::UI::ToolButton *addButton() const { return m_addButton; }
    Hueloom::UI::ToolButton *removeButton() const { return m_removeButton; }
    Hueloom::UI::ToolButton *moveUpButton() const { return m_upButton; }
    Hueloom::UI::ToolButton *moveDownButton() const { return m_downButton; }
    // Null until showEffects() has run for the first time.
    QListWidget *effectList() const { return m_list; }

signals:
    // Can arrive without an actual change of selection, since each rebuild of the stack emits it
    // too.
    void effectSelectionChanged();

public slots:
    void importTextures(const QStringList &paths);
    void selectEffect(Hueloom::Solum::EffectSP effect, bool select, bool exclusive);
    void showEffects();
    void addEffect(QListWidgetItem *item);
    void removeEffect();
    void enableControls();
    void filterChanged(Hueloom::Solum::FilterSP filter);
    void moveEffectUp();
    void moveEffectDown();

private:
    void updateEffectEditors(bool reuse);

    ProjectController *m_controller;
    FilterSP m_filter;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_content = nullptr;
    Hueloom::UI::CollapsingLayout<EffectEditorTitleBar, Oberline::PropertyUI::PropertyEditorPanel> *m_layout = nullptr;
    // One section per effect, in the order the filter had at the last rebuild; the button states
    // and selectedEffects() rely on that order.
    QVector<EffectEditor *> m_sections;
    Hueloom::UI::ToolButton *m_addButton = nullptr;
    Hueloom::UI::ToolButton *m_removeButton = nullptr;
    Hueloom::UI::ToolButton *m_upButton = nullptr;
    Hueloom::UI::ToolButton *m_downButton = nullptr;
    // Created without a parent by showEffects(), so the destructor has to delete it.
    Oberline::UI::BubbleWidget *m_chooser = nullptr;
    QListWidget *m_list = nullptr;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
