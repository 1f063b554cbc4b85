#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

// Collects Qt log messages for the lifetime of the object, so tests can check
// the engine's reports. Single-threaded use only.
class MessageCapture
{
public:
    struct Message
    {
        QtMsgType type;
        QString text;
    };

    MessageCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    const QVector<Message> &messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

    // The texts of the messages of the given type, in order.
    QStringList lines(QtMsgType type) const
    {
        QStringList out;
        for (const Message &m : m_messages)
            if (m.type == type)
                out << m.text;
        return out;
    }

    // Messages of the given type whose text contains the fragment.
    int count(QtMsgType type, const QString &fragment) const
    {
        int n = 0;
        for (const Message &m : m_messages)
            n += (m.type == type && m.text.contains(fragment)) ? 1 : 0;
        return n;
    }

    QString dump() const
    {
        QStringList lines;
        for (const Message &m : m_messages)
            lines << QString::number(int(m.type)) + QStringLiteral(": ") + m.text;
        return lines.join(QLatin1Char('\n'));
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (s_current)
            s_current->m_messages.append({type, text});
    }

    static inline MessageCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QVector<Message> m_messages;
};
