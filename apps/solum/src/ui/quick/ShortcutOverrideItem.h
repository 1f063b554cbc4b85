#pragma once

#include <QPointer>
#include <QQuickItem>

namespace Hueloom {
namespace Quick {

// While it has focus, keeps typing and editing keys away from the
// application's shortcuts and hands input-method events to another object.
class ShortcutOverrideItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(bool overrideShortcuts READ overrideShortcuts WRITE setOverrideShortcuts NOTIFY overrideShortcutsChanged)
    Q_PROPERTY(QObject *imeHandler READ imeHandler WRITE setImeHandler NOTIFY imeHandlerChanged)
public:
    explicit ShortcutOverrideItem(QQuickItem *parent = nullptr);
    ~ShortcutOverrideItem() override;

    bool overrideShortcuts() const { return m_overrideShortcuts; }
    void setOverrideShortcuts(bool value);
    QObject *imeHandler() const { return m_imeHandler.data(); }
    void setImeHandler(QObject *handler);


    // Whether a shortcut-override event for this key press stays with the item.
    static bool keepsKey(const QKeyEvent &event);

public slots:
    void transformChanged();

signals:
    void overrideShortcutsChanged();
    void imeHandlerChanged();

protected:
    bool event(QEvent *event) override;

private:
    bool m_overrideShortcuts = false;
    QPointer<QObject> m_imeHandler;
};

} // namespace Quick
} // namespace Hueloom
