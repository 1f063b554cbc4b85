/*
 * Keeps a scrolling stack of effect sections in step with the effects of one filter. The button
 * slots pass effects to the ProjectController and leave m_sections alone; the controller's
 * filterChanged signal leads to updateEffectEditors(), which rebuilds the stack. The selection
 * lives in the sections: selectEffect() changes it, selectedEffects() collects it, and
 * enableControls() derives the button states from it.
 */
#include "ui/slx/FilterEditor.h"

#include "model/slx/EffectRegistry.h"
#include "ui/slx/CollapsingLayout.h"
#include "ui/slx/EffectEditor.h"
#include "ui/slx/controller/ProjectController.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ToolButton.h"

#include <BubbleWidget.h>
#include <Property.h>
#include <PropertyEditor.h>
#include <PropertyEditorPanel.h>
#include <TexturePropertyEditor.h>

#include <QCursor>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {

Hueloom::UI::ToolButton *makeButton(QWidget *parent, const QIcon &icon, const QString &tip)
{
    auto *button = new Hueloom::UI::ToolButton(parent);
    button->setProperty("group", QStringLiteral("round"));
    button->setIcon(icon);
    button->setToolTip(tip);
    return button;
}

} // namespace

FilterEditor::FilterEditor(ProjectController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    layout->addWidget(m_scrollArea);
    m_content = new QWidget();
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The scroll area takes ownership of m_content, which is why that widget is created without a
    // parent.
    m_scrollArea->setWidget(m_content);
    m_layout = new Hueloom::UI::CollapsingLayout<EffectEditorTitleBar, Oberline::PropertyUI::PropertyEditorPanel>(-1);
    m_content->setLayout(m_layout);

    auto *buttons = new QHBoxLayout();
    buttons->setContentsMargins(6, 2, 6, 6);
    m_addButton = makeButton(this, Hueloom::UI::panelIcon(0, QPalette::Shadow), tr("Add an effect to the filter."));
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    m_removeButton = makeButton(this, Hueloom::UI::panelIcon(1, QPalette::Shadow),
                                tr("Remove the selected effects from the filter."));
    m_upButton = makeButton(this, Hueloom::UI::themedIcon(QStringLiteral("icons:MoveUp.png"), QPalette::Shadow),
                            tr("Move the selected effects up in the list."));
    m_downButton = makeButton(this, Hueloom::UI::themedIcon(QStringLiteral("icons:MoveDown.png"), QPalette::Shadow),
                              tr("Move the selected effects down in the list."));
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    buttons->addWidget(m_upButton);
    buttons->addWidget(m_downButton);
    layout->addLayout(buttons);
    connect(m_addButton, &QToolButton::clicked, this, &FilterEditor::showEffects);
    connect(m_removeButton, &QToolButton::clicked, this, &FilterEditor::removeEffect);
    connect(m_upButton, &QToolButton::clicked, this, &FilterEditor::moveEffectUp);
    connect(m_downButton, &QToolButton::clicked, this, &FilterEditor::moveEffectDown);

    connect(controller, &ProjectController::filterChanged, this, &FilterEditor::filterChanged);
    // Even with no filter this runs updateEffectEditors(), which needs m_layout and m_content, and
    // it leaves the editor disabled.
    setFilter(FilterSP());
}

// The chooser has no parent widget to delete it, and it takes the list inside it along. If it was
// never opened the pointer is null and nothing happens.
FilterEditor::~FilterEditor()
{
    delete m_chooser;
}

// A different filter discards the sections and their selection. Setting the same filter again
// keeps them; changes within it arrive through filterChanged().
void FilterEditor::setFilter(FilterSP filter)
{
    const bool changed = filter != m_filter;
    if (changed)
        m_filter = filter;
    if (changed || !filter)
        updateEffectEditors(false);
    enableControls();
}

// The result runs from top to bottom of the stack, whatever order the sections were clicked in.
QVector<EffectSP> FilterEditor::selectedEffects() const
{
    QVector<EffectSP> effects;
    for (EffectEditor *section : m_sections)
        if (section->isSelected())
            effects.append(section->effect());
    return effects;
}

// With reuse, sections whose effect is still in the filter are kept, with their selection and fold
// state, and put back in the filter's order; without it all are built anew. Going from effects A,
// B, C to B, A, D reuses B and A, creates D and leaves C in old to be deleted.
void FilterEditor::updateEffectEditors(bool reuse)
{
    QVector<EffectEditor *> old;
    if (reuse) {
        // Taken out of the layout but not deleted, so that adding them again sets the new order.
        for (EffectEditor *section : m_sections)
            m_layout->removeWidget(section);
        old = m_sections;
    } else {
        qDeleteAll(m_sections);
    }
    m_sections.clear();
    QSet<EffectEditor *> kept;
    if (m_filter) {
        for (const EffectSP &effect : m_filter->effects()) {
            EffectEditor *section = nullptr;
            for (EffectEditor *candidate : old)
                if (candidate->effect() == effect) {
                    section = candidate;
                    break;
                }
            if (section) {
                // Whatever is still in old after the loop belongs to an effect that has left the
                // filter.
                old.removeAll(section);
                kept.insert(section);
            } else {
                section = new EffectEditor(m_controller, effect, this);
                // Title bar clicks and changes to an unselected effect end in the same slot.
                connect(section->titleBar(), &EffectEditorTitleBar::effectSelected, this, &FilterEditor::selectEffect);
                connect(section, &EffectEditor::effectSelected, this, &FilterEditor::selectEffect);
                // The section layout measures a section from its rows' geometry.
                section->panel()->adjustSize();
                section->adjustSize();
            }
            m_layout->addWidget(section);
            m_sections.append(section);
        }
    }
    qDeleteAll(old);
    m_content->adjustSize();
    for (EffectEditor *section : m_sections) {
        if (!kept.contains(section)) {
            // Each texture parameter of a new section is connected once.
            QVector<Oberline::PropertyUI::PropertyEditor *> editors;
            section->panel()->getEditors(editors, QString::fromLatin1(Oberline::PropertyUI::kPropertyTypeTexture));
            for (Oberline::PropertyUI::PropertyEditor *editor : editors) {
                if (auto *texture = qobject_cast<Oberline::PropertyUI::TexturePropertyEditor *>(editor)) {
                    texture->setAcceptUrlsDrops(true);
                    connect(texture, &Oberline::PropertyUI::TexturePropertyEditor::droppedUrls, this,
                            &FilterEditor::importTextures);
                }
            }
        }
        section->updateUI();
    }
    emit effectSelectionChanged();
}

void FilterEditor::filterChanged(FilterSP filter)
{
    if (filter && filter == m_filter)
        updateEffectEditors(true);
}

// An exclusive call for an effect that has no section here clears the whole selection.
void FilterEditor::selectEffect(EffectSP effect, bool select, bool exclusive)
{
    for (EffectEditor *section : m_sections) {
        if (section->effect() == effect)
            section->setSelected(select);
        else if (exclusive)
            section->setSelected(false);
    }
    enableControls();
    emit effectSelectionChanged();
}

void FilterEditor::enableControls()
{
    setEnabled(bool(m_filter));
    if (!m_filter)
        return;
    const int n = m_sections.size();
    int s = 0;
    for (EffectEditor *section : m_sections)
        if (section->isSelected())
            ++s;
    m_removeButton->setEnabled(s > 0);
    // The test for n > 1 comes before first() and last(), which need a list that is not empty.
    // With three sections and the lower two selected, up is enabled and down is not.
    m_upButton->setEnabled(s > 0 && n > 1 && !m_sections.first()->isSelected());
    m_downButton->setEnabled(s > 0 && n > 1 && !m_sections.last()->isSelected());
    m_addButton->setEnabled(true);
}

void FilterEditor::showEffects()
{
    // Built at first use and then kept, so the list holds the factories registered at that moment.
    if (!m_chooser) {
        m_chooser = new Oberline::UI::BubbleWidget(nullptr);
        auto *stack = new QStackedLayout(m_chooser);
        m_list = new QListWidget();
        if (EffectRegistry *registry = EffectRegistry::Instance()) {
            for (EffectFactory *factory : registry->effects()) {
                if (factory->id() == QLatin1String("image") || factory->id() == QLatin1String("backdrop"))
                    continue;
                auto *item = new QListWidgetItem(factory->name());
                // addEffect() reads the factory's id back from this role; the item's text is for
                // display.
                item->setData(Qt::UserRole, factory->id());
                item->setSizeHint(QSize(item->sizeHint().width(), 20));
                m_list->addItem(item);
            }
        }
        connect(m_list, &QListWidget::itemClicked, this, &FilterEditor::addEffect);
        stack->addWidget(m_list);
        m_chooser->adjustSize();
    }
    m_chooser->popup(QCursor::pos());
}

void FilterEditor::addEffect(QListWidgetItem *item)
{
    if (!m_filter || !item)
        return;
    const QString id = item->data(Qt::UserRole).toString();
    if (m_chooser)
        m_chooser->hide();
    if (!id.isEmpty()) {
        if (EffectRegistry *registry = EffectRegistry::Instance()) {
            const EffectSP effect = registry->createEffect(id);
            if (effect) {
                // The order matters: selectEffect() marks only sections already in m_sections, so
                // the new effect needs its section, which is made in answer to filterChanged,
                // before it can be selected.
                m_controller->addEffect(m_filter, effect);
                selectEffect(effect, true, true);
            }
        }
    }
    enableControls();
}

void FilterEditor::removeEffect()
{
    if (!m_filter)
        return;
    // The effects are gathered into a list of their own before the call, so it does not depend on
    // sections that a rebuild deletes.
    m_controller->removeEffects(m_filter, selectedEffects());
    enableControls();
    emit effectSelectionChanged();
}

void FilterEditor::moveEffectUp()
{
    if (!m_filter)
        return;
    m_controller->moveEffectsUp(m_filter, selectedEffects());
    enableControls();
}

void FilterEditor::moveEffectDown()
{
    if (!m_filter)
        return;
    // Moving down one at a time from the bottom keeps a block together.
    QVector<EffectSP> effects = selectedEffects();
    // With A, B, C and the first two selected, moving B and then A gives A, C, B and then C, A, B.
    // Starting with A would give B, A, C and then A, B, C again, so nothing would have moved.
    std::reverse(effects.begin(), effects.end());
    m_controller->moveEffectsDown(m_filter, effects);
    enableControls();
}

void FilterEditor::importTextures(const QStringList &paths)
{
    m_controller->importTextures(paths);
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
