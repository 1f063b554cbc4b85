/*
 * Edits a texture's file name in a combo box, and builds a 3x3 matrix from a 2D placement. The
 * value is m_current; the combo only displays it and is refilled by showCurrent when the value or
 * the choices change. The combo is created on the first call to widget, so the setters store their
 * state and touch the combo only if it exists.
 */
#include "TexturePropertyEditor.h"

#include "ValueConversion.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QUrl>

#include <cmath>

namespace Oberline {
namespace PropertyUI {

TexturePropertyEditor::TexturePropertyEditor(Property *property)
    : PropertyEditor(property)
{
}

TexturePropertyEditor::~TexturePropertyEditor()
{
    delete m_combo.data();
}

QWidget *TexturePropertyEditor::widget()
{
    if (!m_combo) {
        m_combo = new QComboBox;
        m_combo->installEventFilter(this);
        m_combo->setAcceptDrops(m_acceptDrops);
        // QComboBox emits activated for user choices only. m_current is set before the signals so
        // that listeners calling value get the new name.
        connect(m_combo.data(), QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
            if (index < 0 || index >= m_choices.size())
                return;
            m_current = m_choices.at(index).fileName;
            emit propertyChanged();
            emit valueEdited(value(), 0);
        });
        showCurrent();
    }
    return m_combo;
}

void TexturePropertyEditor::setValue(const QVariant &value)
{
    // The name is kept even when no choice has it, so a later setTextures can still select it.
    m_current = value.type() == QVariant::String ? TextureChoice_fromString(value.toString()).fileName
                                                 : value.value<TextureChoice>().fileName;
    showCurrent();
}

QVariant TexturePropertyEditor::value() const
{
    return m_current;
}

void TexturePropertyEditor::setTextures(const QVector<TextureChoice> &choices)
{
    m_choices = choices;
    showCurrent();
}

void TexturePropertyEditor::setAcceptUrlsDrops(bool accept)
{
    m_acceptDrops = accept;
    if (m_combo)
        m_combo->setAcceptDrops(accept);
}

void TexturePropertyEditor::showCurrent()
{
    if (!m_combo)
        return;
    const QSignalBlocker blocker(m_combo.data());
    m_combo->clear();
    int current = -1;
    for (int i = 0; i < m_choices.size(); ++i) {
        const TextureChoice &choice = m_choices.at(i);
        m_combo->addItem(choice.icon, choice.fileName);
        if (choice.fileName == m_current)
            current = i;
    }
    // Adding to an empty combo selects its first item, so -1 must be set explicitly to show no
    // selection.
    m_combo->setCurrentIndex(current);
}

bool TexturePropertyEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_combo && m_acceptDrops) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            QStringList paths;
            for (const QUrl &url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            drop->acceptProposedAction();
            if (!paths.isEmpty())
                emit droppedUrls(paths);
            return true;
        }
    }
    return PropertyEditor::eventFilter(watched, event);
}

void Transform2DPropertyEditor::XfrmToMatrix(double tx, double ty, double rotation, double sx, double sy,
                                             QMatrix3x3 &matrix)
{
    const double radians = rotation * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    // Row by row: scale, then rotate, then translate. For tx 10, ty 20, rotation 90, sx 2, sy 1
    // the rows are about (0, -1, 10), (2, 0, 20), (0, 0, 1), taking point (1, 0) to (10, 22).
    const float values[]
        = {float(c * sx), float(-s * sy), float(tx), float(s * sx), float(c * sy), float(ty), 0.0f, 0.0f, 1.0f};
    matrix = QMatrix3x3(values);
}

} // namespace PropertyUI
} // namespace Oberline
