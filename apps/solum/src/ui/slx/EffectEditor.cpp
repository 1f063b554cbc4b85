/*
 * Shows the parameters of one effect under a title bar and turns edits into controller calls.
 * Values are read through value() and written through setValue(), which hands the change to the
 * ProjectController instead of touching the effect; the controller's propertyChanged signal then
 * brings the rows up to date. A title bar click only emits a signal, and the selected state comes
 * back through setSelected(). Texture rows also need the project's textures, which are read again
 * when the texture list or the display colour space changes.
 */
#include "ui/slx/EffectEditor.h"

#include "base/Settings.h"
#include "model/slx/BasicEffect.h"
#include "model/slx/EffectValues.h"
#include "model/slx/Project.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "ui/slx/controller/ProjectController.h"

#include <DisclosureButton.h>
#include <Property.h>
#include <PropertyEditor.h>
#include <PropertyEditorPanel.h>
#include <TexturePropertyEditor.h>

#include <QGenericMatrix>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {

using Oberline::PropertyUI::Property;
using Oberline::PropertyUI::TextureChoice;

bool isTextureProperty(const Property *property)
{
    return property && property->type() == QLatin1String(Oberline::PropertyUI::kPropertyTypeTexture);
}

// Width over height as a pair of factors, the shorter side being 1. A side
// of 0 (an empty image or project) gives 1 and 1 instead of a division by 0.
void aspectFactors(float width, float height, float &x, float &y)
{
    x = 1;
    y = 1;
    if (width <= 0 || height <= 0)
        return;
    // For example, 200 by 100 gives x 2 and y 1, 100 by 200 gives x 1 and y 2, and a square gives
    // 1 and 1.
    if (width > height)
        x = width / height;
    else
        y = height / width;
}

} // namespace

EffectEditorTitleBar::EffectEditorTitleBar(EffectEditor *section)
    : QWidget(section)
    , m_section(section)
    , m_button(new Oberline::UI::DisclosureButton(this))
{
    // Checked before the connection is made: setExpanded() uses the section's panel, which does
    // not exist yet while the title bar is being built.
    m_button->setChecked(true);
    connect(m_button, &QAbstractButton::toggled, section, &EffectEditor::setExpanded);
    setMinimumHeight(22);
}

void EffectEditorTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Button).darker(115));
    const int radius = height() / 2;
    painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), radius, radius, Qt::AbsoluteSize);
    painter.setPen(palette().color(m_section->isSelected() ? QPalette::Highlight : QPalette::Text));
    const QString name = m_section->effect() ? m_section->effect()->name() : QString();
    painter.drawText(rect().adjusted(24, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
}

void EffectEditorTitleBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_button->move(6, (height() - m_button->sizeHint().height()) / 2 + 1);
}

// Ctrl flips this section and leaves the others as they are; a plain click selects it alone. Other
// mouse buttons are ignored.
void EffectEditorTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (event->modifiers() & Qt::ControlModifier)
        emit effectSelected(m_section->effect(), !m_section->isSelected(), false);
    else
        emit effectSelected(m_section->effect(), true, true);
}

EffectEditor::EffectEditor(ProjectController *controller, EffectSP effect, FilterEditor *owner)
    : m_owner(owner)
    , m_controller(controller)
    , m_effect(std::move(effect))
{
    // Registering the types by name lets Qt carry them in queued signals; doing it again for each
    // section is harmless.
    qRegisterMetaType<Oberline::PropertyUI::TextureChoice>("Oberline::PropertyUI::TextureChoice");
    qRegisterMetaType<QMatrix3x3>("QMatrix3x3");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_titleBar = new EffectEditorTitleBar(this);
    if (m_effect) {
        m_properties = m_effect->properties();
        // A definition's effect lends its definition's properties.
        m_ownsProperties = !dynamic_cast<BasicEffect *>(m_effect.data());
    }
    m_panel = new Oberline::PropertyUI::PropertyEditorPanel(m_properties, this, nullptr, this);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_panel);

    connect(controller, &ProjectController::propertyChanged, this, &EffectEditor::propertyChanged);
    connect(controller, &ProjectController::textureListChanged, this, &EffectEditor::updateTextures);
    if (Settings *settings = Settings::InstancePtr()) {
        connect(settings, &Settings::inputColorSpaceChanged, this, &EffectEditor::updateUI);
        connect(settings, &Settings::displayColorSpaceChanged, this, &EffectEditor::updateTextures);
    }
}

// Qt would delete the child panel only after this body, when owned properties are already gone, so
// it is deleted by hand first. The QWidget destructor then no longer finds it among the children.
EffectEditor::~EffectEditor()
{
    // The panel reads the properties until it goes.
    delete m_panel;
    m_panel = nullptr;
    if (m_ownsProperties)
        qDeleteAll(m_properties);
}

// Emits nothing, so FilterEditor::selectEffect() can call it in answer to a selection signal
// without starting another round.
void EffectEditor::setSelected(bool selected)
{
    m_selected = selected;
    m_titleBar->update();
}

void EffectEditor::setExpanded(bool expanded)
{
    m_panel->setVisible(expanded);
}

QVariant EffectEditor::value(Property *property)
{
    if (!m_effect || !property)
        return QVariant();
    return m_effect->property(property->internalName().toUtf8().constData());
}

// The order of the tests matters: applyFitAction() uses the effect and the property without
// checking them. When it returns true the edit has been dealt with, and no value is stored under
// the property's own name.
void EffectEditor::setValue(Property *property, const QVariant &value, ChangeFlags flags)
{
    if (!m_effect || !property || applyFitAction(property))
        return;
    m_controller->setObjectProperty(QVector<EffectSP>{m_effect}, property->internalName(), property->name(), value,
                                    (flags & kChangeContinues) != 0);
}

// Treats fit, fit_x and fit_y of an image effect as commands that overwrite uTransform. Returns
// true for such a command even if there is no image to fit, so that setValue() stops there; false
// means an ordinary parameter.
bool EffectEditor::applyFitAction(Property *property)
{
    const QString id = property->internalName();
    if (m_effect->stringIdentifier() != QLatin1String("image")
        || (id != QLatin1String("fit") && id != QLatin1String("fit_x") && id != QLatin1String("fit_y")))
        return false;
    const TextureChoice choice = EffectValues::toTextureChoice(m_effect->property("uImage"));
    // Both stay at -1 when the choice has no image and no project texture has its file name.
    // aspectFactors() then gives 1 and 1, and the scale depends on the project's shape alone.
    float w = -1, h = -1;
    ProjectSP project = m_controller->project();
    if (!choice.image.isNull()) {
        w = choice.image.width();
        h = choice.image.height();
    } else if (choice.fileName.isEmpty()) {
        return true;
    } else if (project) {
        for (const TextureSP &texture : project->textures()) {
            if (texture->filename() != choice.fileName)
                continue;
            const OpenGL::Texture gl = texture->texture();
            w = gl.width();
            h = gl.height();
            break;
        }
    }
    float ix, iy, px, py;
    aspectFactors(w, h, ix, iy);
    const QSize size = project ? project->size() : QSize();
    aspectFactors(size.width(), size.height(), px, py);
    // A 400 by 100 image has ix 4 and iy 1; in a 100 by 100 project px and py are 1. So fit gives
    // sx 1 and sy 4, fit_x gives 1 and 1, and fit_y gives 4 and 4.
    float sx = px * iy;
    float sy = py * ix;
    if (id == QLatin1String("fit_x"))
        sy = sx;
    else if (id == QLatin1String("fit_y"))
        sx = sy;
    QMatrix3x3 matrix;
    matrix.setToIdentity();
    Oberline::PropertyUI::Transform2DPropertyEditor::XfrmToMatrix(0, 0, 0, sx, sy, matrix);
    m_controller->setObjectProperty(QVector<EffectSP>{m_effect}, QStringLiteral("uTransform"), property->name(),
                                    QVariant::fromValue(matrix), false);
    return true;
}

QVector<TextureChoice> EffectEditor::textureChoices() const
{
    QVector<TextureChoice> choices;
    ProjectSP project = m_controller->project();
    if (!project)
        return choices;
    // Reading texture pixels needs a current OpenGL context, so this one is held until the list is
    // complete.
    OpenGL::ScopedGLContext context;
    for (const TextureSP &texture : project->textures()) {
        TextureChoice choice;
        choice.fileName = texture->filename();
        choice.icon = texture->thumbnail();
        choice.image = texture->texture().toImage(false);
        if (!choice.fileName.isEmpty() && !choice.icon.isNull() && !choice.image.isNull())
            choices.append(choice);
    }
    return choices;
}

// Fills only the texture editors that have no textures yet; updateTextures() replaces the lists of
// those already filled as well.
void EffectEditor::updateUI()
{
    QVector<Oberline::PropertyUI::PropertyEditor *> editors;
    m_panel->getEditors(editors);
    QVector<TextureChoice> choices;
    bool built = false;
    for (Oberline::PropertyUI::PropertyEditor *editor : editors) {
        auto *texture = qobject_cast<Oberline::PropertyUI::TexturePropertyEditor *>(editor);
        if (!texture || !isTextureProperty(editor->property()) || texture->texturesCount() != 0)
            continue;
        // The list is built at most once per call, and only if an editor needs it, since it reads
        // back the project's textures. The separate flag keeps an empty result from being built
        // again for the next editor.
        if (!built) {
            choices = textureChoices();
            built = true;
        }
        if (!choices.isEmpty())
            texture->setTextures(choices);
    }
    updateEnabledRows();
    m_panel->updateUI();
}

void EffectEditor::updateTextures()
{
    QVector<Oberline::PropertyUI::PropertyEditor *> editors;
    m_panel->getEditors(editors, QString::fromLatin1(Oberline::PropertyUI::kPropertyTypeTexture));
    const QVector<TextureChoice> choices = editors.isEmpty() ? QVector<TextureChoice>() : textureChoices();
    for (Oberline::PropertyUI::PropertyEditor *editor : editors)
        if (auto *texture = qobject_cast<Oberline::PropertyUI::TexturePropertyEditor *>(editor))
            texture->setTextures(choices);
    m_panel->updateUI();
}

// The rows follow the isEnabled parameter; an effect without one keeps its rows as they are.
void EffectEditor::updateEnabledRows()
{
    Property *enabled = nullptr;
    for (Property *property : m_properties)
        if (property->internalName() == QLatin1String("isEnabled")) {
            enabled = property;
            break;
        }
    if (!enabled)
        return;
    QWidget *control = m_panel->editor(enabled);
    const bool on = value(enabled).toBool();
    QLayout *layout = m_panel->layout();
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *row = layout->itemAt(i)->widget();
        // The row that holds the switch itself stays usable.
        if (!row || row == control || (control && row->isAncestorOf(control)))
            continue;
        row->setEnabled(on);
    }
}

// Each section listens to the same controller signal, so changes to other objects are dropped
// here. A change to an unselected effect asks for it to be selected alone before the rows are
// refreshed.
void EffectEditor::propertyChanged(ObjectSP object, const QString &)
{
    if (!m_effect || object.data() != m_effect.data())
        return;
    if (!m_selected)
        emit effectSelected(m_effect, true, true);
    updateUI();
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
