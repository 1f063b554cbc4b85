#include "ShortcutOverrideItem.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QQuickWindow>

namespace Hueloom {
namespace Quick {

ShortcutOverrideItem::ShortcutOverrideItem(QQuickItem *parent)
    : QQuickItem(parent)
{
}

ShortcutOverrideItem::~ShortcutOverrideItem() = default;

void ShortcutOverrideItem::setOverrideShortcuts(bool value)
{
    m_overrideShortcuts = value;
    emit overrideShortcutsChanged();
}

void ShortcutOverrideItem::setImeHandler(QObject *handler)
{
    m_imeHandler = handler;
    emit imeHandlerChanged();
}

void ShortcutOverrideItem::transformChanged()
{
    if (!hasActiveFocus())
        return;
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    inputMethod->setInputItemTransform(itemTransform(nullptr, nullptr));
    inputMethod->update(Qt::ImQueryAll);
}

bool ShortcutOverrideItem::keepsKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier || modifiers == Qt::KeypadModifier) {
        const int key = event.key();
        if (key <= Qt::Key_Escape)
            return true;
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backspace:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            return true;
        default:
            return false;
        }
    }
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::Copy,
        QKeySequence::Paste,
        QKeySequence::Cut,
        QKeySequence::Redo,
        QKeySequence::Undo,
        QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord,
        QKeySequence::MoveToStartOfDocument,
        QKeySequence::MoveToEndOfDocument,
        QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
        QKeySequence::SelectStartOfBlock,
        QKeySequence::SelectEndOfBlock,
        QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectEndOfDocument,
        QKeySequence::SelectAll,
    };
    for (QKeySequence::StandardKey key : editing)
        if (event.matches(key))
            return true;
    return false;
}

bool ShortcutOverrideItem::event(QEvent *event)
{
    if ((event->type() == QEvent::InputMethod || event->type() == QEvent::InputMethodQuery) && m_imeHandler) {
        // sendEvent delivers it as not spontaneous.
        return QCoreApplication::sendEvent(m_imeHandler.data(), event);
    }
    if (event->type() == QEvent::ShortcutOverride && m_overrideShortcuts) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (keepsKey(*keyEvent))
            keyEvent->accept();
        return keyEvent->isAccepted();
    }
    return QQuickItem::event(event);
}

} // namespace Quick
} // namespace Hueloom
