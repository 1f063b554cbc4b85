/*
 * Shows materials as a grid of small draggable items under a colour wheel, and turns clicks, drags
 * and drops on them into signals. The owner fills the grid through setMaterials(); the picker
 * itself neither adds nor removes a material but emits materialAdded and materialRemoved.
 * Selecting a material decides whether the wheel is shown and loads its colour, and wheel
 * movements go back through the controller as undoable edits. The controller's change signals then
 * repaint the items and reload the wheel, with the wheel's own signals blocked so that no loop
 * arises. Before a colour edit, the user may be warned that saved looks share the material.
 */
#include "ui/slx/materials/MaterialPicker.h"

#include "ui/slx/AssetTreeModel.h"
#include "ui/slx/ObjectMimeData.h"

#include "base/Colors.h"
#include "base/Settings.h"
#include "base/SettingsNames.h"
#include "ui/widgets/ButtonItem.h"

#include <ColorWheel.h>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>

#include <algorithm>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {

log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.Solum.MaterialPicker");
    return instance;
}

void trace(const char *method, const QMouseEvent *event)
{
    if (logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL))
        LOG4CPLUS_TRACE(logger(), method << " buttons " << int(event->buttons()) << " button " << int(event->button())
                                         << " at " << event->pos().x() << "," << event->pos().y());
}

const QPixmap &deleteBadge()
{
    // Loaded on first use and not at program start, since a QPixmap needs the running application
    // object.
    static const QPixmap badge(QStringLiteral("icons:DeleteBadge.png"));
    return badge;
}

using MaterialMimeData = ObjectMimeData<MaterialSP>;

} // namespace

// A null material is allowed: the tooltip stays empty and no thumbnail is painted.
MaterialItem::MaterialItem(MaterialSP material, QWidget *parent)
    : QWidget(parent)
    , m_material(std::move(material))
{
    setToolTip(m_material ? m_material->name() : QString());
    resize(sizeHint());
}

MaterialItem::~MaterialItem() = default;

QSize MaterialItem::sizeHint() const
{
    return QSize(32, 32);
}

void MaterialItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void MaterialItem::mousePressEvent(QMouseEvent *event)
{
    trace("MaterialItem::mousePressEvent", event);
    if (event->button() != Qt::LeftButton)
        return;
    // Screen coordinates, because the item moves under the cursor during a drag and positions
    // relative to it would shift along.
    m_pressScreenPos = event->screenPos();
    m_startPos = pos();
    m_dragging = false;
}

void MaterialItem::mouseMoveEvent(QMouseEvent *event)
{
    trace("MaterialItem::mouseMoveEvent", event);
    if (event->modifiers() != Qt::NoModifier)
        return;
    const QPointF delta = event->screenPos() - m_pressScreenPos;
    const qreal length = delta.manhattanLength();
    if (!m_dragging) {
        // Small jitters during a click stay below Qt's drag distance, so the release still counts
        // as a click.
        if (length < QApplication::startDragDistance())
            return;
        m_dragging = true;
    }
    // The event position is relative to the item, so the sum is the cursor in the picker's
    // coordinates, and the item's top left corner jumps there. An item at (38, 129) grabbed at
    // (10, 12) goes to (48, 141).
    move(pos() + event->pos());
    // Horizontal and vertical distance are added: 20 and 11 arm the removal, 20 and 10 do not.
    // Moving back towards the start disarms it again.
    const bool armed = length > 30;
    if (armed != m_removeArmed) {
        m_removeArmed = armed;
        update();
    }
}

void MaterialItem::mouseReleaseEvent(QMouseEvent *event)
{
    trace("MaterialItem::mouseReleaseEvent", event);
    if (event->button() != Qt::LeftButton)
        return;
    const bool modifier = event->modifiers() != Qt::NoModifier;
    if (m_dragging) {
        m_dragging = false;
        // The item goes back to its cell in any case; if the material is really removed, the grid
        // is rebuilt through setMaterials().
        move(m_startPos);
        // A modifier key held at release cancels an armed removal.
        if (modifier && m_removeArmed) {
            m_removeArmed = false;
            update();
        }
        if (m_removeArmed) {
            m_removeArmed = false;
            update();
            emit removed();
        }
        return;
    }
    // A double click arrives as press, release, double click, release, so clicked is sent both
    // before and after doubleClicked.
    if (!modifier)
        emit clicked();
}

void MaterialItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    trace("MaterialItem::mouseDoubleClickEvent", event);
    emit doubleClicked();
}

void MaterialItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_material) {
        // A selected item fills the whole 32 pixels; the others leave a margin of 4 on each side,
        // 4 + 24 + 4.
        const QRect target = m_selected ? QRect(0, 0, 32, 32) : QRect(4, 4, 24, 24);
        m_material->thumbnail().paint(&painter, target, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
    painter.setOpacity(1);
    if (m_removeArmed)
        painter.drawPixmap(QRect(20, 0, 12, 12), deleteBadge());
}

MaterialPicker::MaterialPicker(ProjectController *controller, QWidget *parent)
    : MovableWidget(parent)
    , m_controller(controller)
    , m_parentWidget(parent)
{
    QPalette transparent = palette();
    transparent.setColor(QPalette::Window, Qt::transparent);
    setPalette(transparent);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAutoFillBackground(false);
    setAcceptDrops(true);
    setAttribute(Qt::WA_Hover);
    setVisible(false);

    // The signal is overloaded, so the version with a material has to be picked by type.
    connect(controller, qOverload<MaterialSP>(&ProjectController::thumbnailChanged), this,
            &MaterialPicker::thumbnailChanged);
    if (controller->materialModel())
        connect(controller->materialModel(), &QAbstractItemModel::dataChanged, this, &MaterialPicker::materialsChanged);
    connect(controller, &ProjectController::propertyChanged, this, &MaterialPicker::propertyChanged);
    connect(controller, &ProjectController::editModeChanged, this, &MaterialPicker::editModeChanged);

    m_wheel = new Oberline::UI::ColorWheel(nullptr, Oberline::UI::ColorWheel::ValueRing);
    m_wheel->setParent(this);
    m_wheel->setAttribute(Qt::WA_TranslucentBackground);
    m_wheel->setAutoFillBackground(false);
    m_wheel->setFixedSize(120, 120);
    m_wheel->setDisplayMode(Oberline::UI::ColorWheel::ValueRing);
    m_wheel->setInteractionMode(Oberline::UI::ColorWheel::Absolute);
    m_wheel->move(0, 0);
    m_wheel->hide();
    connect(m_wheel, &Oberline::UI::ColorWheel::hsvChanged, this, &MaterialPicker::hsvChanged);
    connect(m_wheel, &Oberline::UI::ColorWheel::startDragSignal, this, &MaterialPicker::beginColorChange);
    connect(m_wheel, &Oberline::UI::ColorWheel::stopDragSignal, this, &MaterialPicker::endColorChange);

    auto *add = new QAction(QStringLiteral("Add"), this);
    connect(add, &QAction::triggered, this, &MaterialPicker::addMaterialClicked);
    m_addButton = new Hueloom::UI::ButtonItem(add, QIcon(QStringLiteral("icons:AddBadge.png")), this);
    m_addButton->setToolTip(QStringLiteral("Create a new material and apply it to the selected parts."));
    m_addButton->hide();

    // The wheel shows colours in the input colour space, so its position must be worked out anew
    // when that space changes.
    if (Settings *settings = Settings::InstancePtr())
        connect(settings, &Settings::inputColorSpaceChanged, this, &MaterialPicker::updateColorWheel);
}

MaterialPicker::~MaterialPicker() = default;

void MaterialPicker::setMaterials(QVector<MaterialSP> materials)
{
    // The items are rebuilt from scratch on each call, so no pointer to an item may be kept across
    // it.
    qDeleteAll(m_items);
    m_items.clear();
    // In edit mode the add button takes one more cell, and this 1 counts it.
    const int editing = m_controller->editMode() == kEditMode ? 1 : 0;
    // Materials with a fixed swatch come first. The sort is stable, so the given order survives
    // within both groups.
    std::stable_sort(materials.begin(), materials.end(), [](const MaterialSP &a, const MaterialSP &b) {
        return !a->isSwatchEditable() && b->isSwatchEditable();
    });
    const int top = m_wheel->height() + 6;
    m_markPosition = QPointF(0, 0);
    const int count = materials.size();
    // Zero without materials outside edit mode. The loop does not run then and the button's branch
    // tests for it, so nothing is divided by zero.
    const int columns = std::min(std::max(count + editing, editing), kMaxColumns);
    bool anyEditable = false, anyFixed = false;
    for (int i = 0; i < count; ++i) {
        auto *item = new MaterialItem(materials.at(i), this);
        connect(item, &MaterialItem::clicked, this, &MaterialPicker::itemClicked);
        connect(item, &MaterialItem::doubleClicked, this, &MaterialPicker::itemDoubleClicked);
        connect(item, &MaterialItem::removed, this, &MaterialPicker::itemRemoved);
        m_items.append(item);
        // The wheel is 120 high, which makes top 126 and puts the first item at (6, 129).
        item->move((i % columns) * kItemSide + 6, (i / columns) * kItemSide + top + 3);
        item->show();
        if (materials.at(i)->isSwatchEditable()) {
            if (!anyEditable)
                m_markPosition = item->pos();
            anyEditable = true;
        } else {
            anyFixed = true;
        }
    }
    // The mark separates fixed from editable materials and is pointless with one kind alone. (0,
    // 0) stands for no mark, which no item can occupy as x starts at 6.
    if (!anyEditable || !anyFixed)
        m_markPosition = QPointF(0, 0);
    m_selected.reset();
    if (editing && columns > 0) {
        // The cell after the last material. With 3 materials, and room for 4 columns, columns is 4
        // and the button gets column 3 of row 0; a full last row sends it to a new one.
        m_addButton->move((count % columns) * kItemSide + 6, (count / columns) * kItemSide + top + 6);
        m_addButton->show();
    } else {
        m_addButton->hide();
    }
    const QSize hint = sizeHint();
    // The hint is invalid for an empty picker, which then keeps its size.
    if (hint.isValid())
        resize(hint);
    m_wheel->move((width() - m_wheel->width()) / 2, 0);
}

QSize MaterialPicker::sizeHint() const
{
    const int n = m_items.size() + (m_controller->editMode() == kEditMode ? 1 : 0);
    if (n <= 0)
        return QSize(-1, -1);
    const int width = std::max(m_wheel->width(), std::min(n, kMaxColumns) * kItemSide + 12);
    // One row gives 120 - 1 + 0 + 45 = 164: the items end at 129 + 32 = 161, which leaves 3 pixels
    // below them. Each further row adds kItemSide.
    const int height = m_wheel->height() - 1 + ((n - 1) / kMaxColumns) * kItemSide + 45;
    return QSize(width, height);
}

void MaterialPicker::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    setVisible(shown);
    if (!shown || !m_parentWidget)
        return;
    const int W = m_parentWidget->width(), H = m_parentWidget->height();
    // A picker still at the origin counts as not yet placed. It is centred with its lower edge at
    // four fifths of the parent's height: in a parent of 1000 by 800, a picker of 200 by 164 goes
    // to (400, 476).
    if (pos() == QPoint(0, 0)) {
        move((W - width()) / 2, (4 * H) / 5 - height());
        return;
    }
    // A picker placed before keeps its position but is pulled back towards the parent's area,
    // which may have shrunk since.
    const QRect u = QRect(m_wheel->pos(), m_wheel->size()).united(QRect(QPoint(0, 0), sizeHint()));
    int x = pos().x(), y = pos().y();
    if (x < -u.left())
        x = -u.left();
    else if (x > W - u.right())
        x = W - u.right();
    if (y < -u.top())
        y = -u.top();
    else if (y > H - u.bottom())
        y = H - u.bottom();
    move(x, y);
}

void MaterialPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(0.9);
    painter.setRenderHint(QPainter::Antialiasing);
    // The viewer round the project is black: a dark strip would vanish on
    // it, a light grey one stands out there and on light backdrops alike.
    painter.setPen(QColor(220, 220, 220, 160));
    painter.setBrush(QColor(160, 160, 160, 128));
    QRect strip = rect();
    // The strip starts below the wheel, so the area round the wheel stays transparent.
    strip.setTop(m_wheel->height() + 3);
    painter.drawRoundedRect(strip, 4, 4);
    painter.setOpacity(1);
    if (m_markPosition != QPointF(0, 0)) {
        const int x = int(m_markPosition.x()), y = int(m_markPosition.y());
        painter.setPen(QColor(127, 127, 127, 127));
        painter.drawLine(x - 24, y - 24, x - 24, y + 5);
    }
}

// Marks the material's item and updates the wheel; a null material clears the selection. It sends
// no materialSelected, so callers acting for the user emit that themselves.
void MaterialPicker::selectMaterial(MaterialSP material)
{
    if (material == m_selected)
        return;
    m_selected = material;
    // The first test keeps an item without a material from being marked when the selection is
    // cleared.
    for (MaterialItem *item : qAsConst(m_items))
        item->setSelected(material && item->material() == material);
    updateColorWheel();
}

void MaterialPicker::step(int direction)
{
    if (m_items.size() < 2)
        return;
    int at = -1;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->material() == m_selected)
            at = i;
    if (at < 0)
        return;
    // Steps wrap round at both ends. The size is added because % keeps the sign in C++: from 0
    // back among 5 items is (0 - 1 + 5) % 5 = 4, and from 4 onwards (4 + 1 + 5) % 5 = 0.
    const int next = (at + direction + m_items.size()) % m_items.size();
    selectMaterial(m_items.at(next)->material());
    emit materialSelected(m_selected);
    updateColorWheel();
}

void MaterialPicker::selectPreviousMaterial()
{
    step(-1);
}

void MaterialPicker::selectNextMaterial()
{
    step(1);
}

void MaterialPicker::itemClicked()
{
    if (auto *item = qobject_cast<MaterialItem *>(sender())) {
        selectMaterial(item->material());
        emit materialSelected(m_selected);
    }
}

void MaterialPicker::itemDoubleClicked()
{
    if (auto *item = qobject_cast<MaterialItem *>(sender())) {
        selectMaterial(item->material());
        emit materialDoubleClicked(m_selected);
    }
}

void MaterialPicker::itemRemoved()
{
    if (auto *item = qobject_cast<MaterialItem *>(sender())) {
        // Kept in a local pointer, as a listener may call setMaterials() and delete the item. The
        // selection is cleared before the signal, which also closes the wheel.
        const MaterialSP material = item->material();
        selectMaterial(MaterialSP());
        emit materialRemoved(material);
    }
}

void MaterialPicker::hideAnimationFinished()
{
    hide();
}

void MaterialPicker::updateColorWheel()
{
    if (m_selected && (m_selected->isSwatchEditable() || m_controller->editMode() == kEditMode)) {
        const SwatchSP swatch = m_selected->swatch();
        // A swatch's colour goes before the material's own, matching the target that hsvChanged()
        // writes to.
        const QColor linear = swatch ? swatch->color() : m_selected->color();
        const Colors::ColorSpace space
            = Settings::InstancePtr() ? Settings::Instance().inputColorSpace() : Colors::ColorSpace(1);
        // Colours are stored linear and shown in the input colour space; hsvChanged() converts the
        // other way with the same fallback space.
        const QColor color = Colors::linearColorTo(space, linear);
        {
            // Without the blocker, loading a colour could come back as hsvChanged and be recorded
            // as an edit by the user.
            const QSignalBlocker blocker(m_wheel);
            m_wheel->setHSVSlot(float(color.hsvHueF()), float(color.hsvSaturationF()), float(color.valueF()));
            m_wheel->setRingValue(float(color.valueF()));
        }
        m_wheel->show();
        // The filter sits on the application to see presses in all widgets, and only while the
        // wheel is open. Repeated calls are harmless, as Qt keeps a filter object installed once
        // per target.
        qApp->installEventFilter(this);
    } else {
        m_wheel->hide();
        qApp->removeEventFilter(this);
    }
}

bool MaterialPicker::eventFilter(QObject *watched, QEvent *event)
{
    // A press anywhere but on the picker closes the open wheel, as a
    // popup closes; the press itself goes on to where it was aimed.
    if (event->type() == QEvent::MouseButtonPress && m_wheel->isVisible()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Qt also delivers the press to window objects that are not widgets; for those the cast
        // gives null and they are passed over. Clearing the selection hides the wheel and takes
        // this filter out again.
        if (widget && widget != this && !isAncestorOf(widget))
            selectMaterial(MaterialSP());
    }
    return Hueloom::UI::MovableWidget::eventFilter(watched, event);
}

void MaterialPicker::hsvChanged(float h, float s, float v)
{
    if (!m_selected)
        return;
    const SwatchSP swatch = m_selected->swatch();
    QVector<ObjectSP> targets;
    // With a swatch the edit goes to the swatch and not to the material.
    if (swatch)
        targets << ObjectSP(swatch.data());
    else
        targets << ObjectSP(m_selected.data());
    const Colors::ColorSpace space
        = Settings::InstancePtr() ? Settings::Instance().inputColorSpace() : Colors::ColorSpace(1);
    // The wheel's values are clamped because fromHsvF needs them in range: 1.02 becomes 1.
    const QColor color = Colors::linearColorFrom(
        space, QColor::fromHsvF(qBound(0.0f, h, 1.0f), qBound(0.0f, s, 1.0f), qBound(0.0f, v, 1.0f), 1.0));
    // Comes before the edit, so the warning appears while the old colour still stands. It only
    // informs; the edit follows whatever button was pressed.
    confirmMaterialEditInSavedLooks(m_selected, m_controller);
    // One drag is one undo step.
    m_controller->setObjectProperty(targets, QStringLiteral("color"), QStringLiteral("Colour"), QVariant(color), true,
                                    nullptr);
}

void MaterialPicker::editModeChanged(Mode)
{
    // The wheel depends on the mode: a material whose swatch is not editable gets it in edit mode
    // only.
    updateColorWheel();
}

void MaterialPicker::propertyChanged(ObjectSP object, QString)
{
    // Also reached when an edit is undone or redone, which brings the wheel back to the restored
    // colour.
    if (m_selected && object.data() == static_cast<Object *>(m_selected.data()))
        updateColorWheel();
}

void MaterialPicker::thumbnailChanged(MaterialSP material)
{
    update();
    for (MaterialItem *item : qAsConst(m_items))
        if (item->material() == material)
            item->update();
}

void MaterialPicker::materialsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    MaterialTreeModel *model = m_controller->materialModel();
    if (!model)
        return;
    QModelIndexList indexes;
    // Both ends are included, so rows 2 to 4 give three indexes, in column 0 of their common
    // parent.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        indexes << model->index(row, 0, topLeft.parent());
    const QVector<MaterialSP> changed = model->itemsForIndexes(indexes);
    update();
    for (MaterialItem *item : qAsConst(m_items))
        if (changed.contains(item->material()))
            item->update();
}

void MaterialPicker::dragEnterEvent(QDragEnterEvent *event)
{
    // The cast succeeds only for drags begun inside the application, where Qt passes on the very
    // same data object. Accepting in either case keeps the event from travelling on to the parent
    // widget.
    event->setDropAction(dynamic_cast<const MaterialMimeData *>(event->mimeData()) ? Qt::CopyAction : Qt::IgnoreAction);
    event->accept();
}

void MaterialPicker::dragMoveEvent(QDragMoveEvent *event)
{
    event->setDropAction(dynamic_cast<const MaterialMimeData *>(event->mimeData()) ? Qt::CopyAction : Qt::IgnoreAction);
    event->accept();
}

void MaterialPicker::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void MaterialPicker::dropEvent(QDropEvent *event)
{
    if (const auto *data = dynamic_cast<const MaterialMimeData *>(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        // The picker does not insert the materials; they appear once the owner calls
        // setMaterials() again.
        emit materialAdded(data->objects());
    }
    event->accept();
}

namespace {

// The saved looks (not the working one) whose parts show the material.
QStringList looksUsing(const Material *material, const Project &project)
{
    QStringList names;
    for (const LookSP &look : project.looks()) {
        bool uses = false;
        // States of parts and of part groups both count, whether the material is set on the state
        // itself or is the one in effect there.
        for (const QVector<PartStateSP> *states : {&look->partStates(), &look->partGroupStates()})
            for (const PartStateSP &state : *states)
                uses = uses || state->materialPtr() == material || state->effectiveMaterial().data() == material;
        if (uses)
            names << look->name();
    }
    return names;
}

} // namespace

void confirmMaterialEditInSavedLooks(MaterialSP material, ProjectController *controller)
{
    // The material last warned about: one drag, or the next ones, ask no more.
    static QPointer<Material> lastWarned;
    const ProjectSP project = controller ? controller->project() : ProjectSP();
    if (!material || !project || lastWarned.data() == material.data())
        return;
    QSettings settings;
    const QString key = QLatin1String(SettingsNamesUI::kWarnAboutMaterialEditing);
    if (!settings.value(key, true).toBool())
        return;
    const QStringList looks = looksUsing(material.data(), *project);
    if (looks.isEmpty())
        return;
    // Set before the box opens, because exec() runs an event loop in which further wheel movements
    // can call this function again.
    lastWarned = material.data();
    QMessageBox box(QMessageBox::Warning, MaterialPicker::tr("Warning"),
                    MaterialPicker::tr("Editing a Material in a saved Look"), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(MaterialPicker::tr("The material \"%1\" is used by the saved looks \"%2\". "
                                              "Changing it changes those looks as well.")
                               .arg(material->name(), looks.join(QStringLiteral("\", \""))));
    QPushButton *dontShow = box.addButton(MaterialPicker::tr("Don't Show Again"), QMessageBox::RejectRole);
    box.setDefaultButton(QMessageBox::Ok);
    // Named explicitly, since Qt would otherwise let Escape press the only button with the reject
    // role and switch the warning off for good.
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    if (box.clickedButton() == dontShow)
        settings.setValue(key, false);
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
