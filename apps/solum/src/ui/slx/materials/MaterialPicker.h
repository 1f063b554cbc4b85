/*
 * Declares a strip of material thumbnails and the single thumbnail it is built from. A thumbnail
 * holds one material and reports clicks, double clicks and removal through signals; the picker has
 * a private slot for each of these, and public signals that carry the material outwards. The
 * picker also keeps one selected material, a colour wheel and an add button, and has slots for
 * changes in the model, thumbnails, properties and edit mode.
 */
#pragma once

#include "ui/slx/controller/ProjectController.h"

#include "ui/widgets/MovableWidget.h"

#include <QModelIndex>
#include <QPointF>
#include <QVector>
#include <QWidget>

namespace Oberline {
namespace UI {
// A forward declaration is enough while only pointers to the class appear here; code that calls
// its methods must include its header.
class ColorWheel;
}
} // namespace Oberline

namespace Hueloom {
namespace UI {
class ButtonItem;
}
namespace Solum {
namespace UI {

// Warns, once per material, that a material used by saved looks changes
// those looks too; the user may turn the warning off. The edit goes ahead
// whatever the answer.
void confirmMaterialEditInSavedLooks(MaterialSP material, ProjectController *controller);

// One thumbnail of the material picker: clicked to pick, dragged far enough
// to remove.
class MaterialItem : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPoint pos READ pos WRITE move)

public:
    MaterialItem(MaterialSP material, QWidget *parent);
    ~MaterialItem() override;

    MaterialSP material() const { return m_material; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isRemoveArmed() const { return m_removeArmed; }

    QSize sizeHint() const override;

signals:
    // None of the three signals carries a material, so a receiver has to know which item sent it
    // and ask that item's material().
    void clicked();
    void doubleClicked();
    void removed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    MaterialSP m_material;
    bool m_selected = false;
    QPointF m_pressScreenPos;
    QPoint m_startPos;
    bool m_dragging = false;
    bool m_removeArmed = false;
};

// A floating strip of material thumbnails with a colour wheel for the
// selected material's colour.
class MaterialPicker : public Hueloom::UI::MovableWidget
{
    Q_OBJECT

public:
    // These constants have no definition outside the class. Before C++17 and after, passing one by
    // reference, as to qMin or std::min, needs such a definition.
    static const int kItemSide = 32;
    static const int kMaxColumns = 12;

    MaterialPicker(ProjectController *controller, QWidget *parent);
    ~MaterialPicker() override;

    void setMaterials(QVector<MaterialSP> materials);
    void setShown(bool shown);
    // Reads the picker's own flag, which is separate from QWidget::isVisible().
    bool isShown() const { return m_shown; }
    QSize sizeHint() const override;

    // Returns a reference to the live vector, so copy it before doing anything that may add or
    // remove items during a loop.
    const QVector<MaterialItem *> &items() const { return m_items; }
    MaterialSP selectedMaterial() const { return m_selected; }
    Oberline::UI::ColorWheel *colorWheel() const { return m_wheel; }
    Hueloom::UI::ButtonItem *addButton() const { return m_addButton; }
    QPointF markPosition() const { return m_markPosition; }

signals:
    // Types are spelled with their full namespaces because connections made with SIGNAL and SLOT
    // compare signatures as text.
    void materialSelected(Hueloom::Solum::MaterialSP material);
    void materialDoubleClicked(Hueloom::Solum::MaterialSP material);
    void materialAdded(QVector<Hueloom::Solum::MaterialSP> material);
    void materialRemoved(Hueloom::Solum::MaterialSP material);
    void beginColorChange();
    void endColorChange();
    void addMaterialClicked();

public slots:
    void selectMaterial(Hueloom::Solum::MaterialSP material);
    void selectPreviousMaterial();
    void selectNextMaterial();

private slots:
    void itemClicked();
    void itemDoubleClicked();
    void itemRemoved();
    void hideAnimationFinished();
    // Takes the first two arguments of QAbstractItemModel::dataChanged; Qt lets a slot leave out
    // trailing ones.
    void materialsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void thumbnailChanged(Hueloom::Solum::MaterialSP material);
    void propertyChanged(Hueloom::ObjectSP object, QString property);
    void hsvChanged(float h, float s, float v);
    void editModeChanged(Hueloom::Solum::UI::Mode mode);
    void updateColorWheel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void step(int direction);

    ProjectController *m_controller;
    QWidget *m_parentWidget;
    Oberline::UI::ColorWheel *m_wheel = nullptr;
    QVector<MaterialItem *> m_items;
    Hueloom::UI::ButtonItem *m_addButton = nullptr;
    MaterialSP m_selected;
    bool m_shown = false;
    QPointF m_markPosition;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
