/*
 * Installs a Qt message handler for the object's lifetime and appends what it receives to one
 * static list. All instances share that list, so constructing a second capture empties the first.
 * Captures must end in reverse order, since each restores the handler it found.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects Qt log lines while alive, so tests can look at what the engine logged.
class MessageCapture
{
public:
    struct Entry
    {
        QtMsgType type;
        QString text;
    };

    MessageCapture()
    {
        entries().clear();
        _previous = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture() { qInstallMessageHandler(_previous); }

    static QList<Entry> &entries()
    {
        static QList<Entry> list;
        return list;
    }

    QStringList lines(QtMsgType type) const
    {
        QStringList out;
        for (const Entry &e : entries())
            if (e.type == type)
                out << e.text;
        return out;
    }

    void clear() { entries().clear(); }

private:
    // Nothing is passed on to the previous handler.
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        entries().append(Entry{type, text});
    }

    QtMessageHandler _previous;
};
