#include "Json.h"

#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace Oberline {
namespace Breakpad {
namespace Json {

namespace {

enum class Token
{
    None,
    ObjectOpen,
    ObjectClose,
    ArrayOpen,
    ArrayClose,
    Colon,
    Comma,
    String,
    Number,
    True,
    False,
    Null
};

class Reader
{
public:
    explicit Reader(const QString &text)
        : m_text(text)
        , m_size(text.size())
    {
    }

    QVariant readValue(bool &success)
    {
        switch (peek()) {
        case Token::ObjectOpen:
            return readObject(success);
        case Token::ArrayOpen:
            return readArray(success);
        case Token::String:
            return readString(success);
        case Token::Number:
            return readNumber();
        case Token::True:
            consume(Token::True);
            return QVariant(true);
        case Token::False:
            consume(Token::False);
            return QVariant(false);
        case Token::Null:
            consume(Token::Null);
            return QVariant();
        default:
            success = false;
            return QVariant();
        }
    }

private:
    void skipWhitespace()
    {
        while (m_position < m_size) {
            const ushort c = m_text.at(m_position).unicode();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++m_position;
        }
    }

    bool spells(const char *word) const
    {
        int i = 0;
        for (; word[i]; ++i) {
            if (m_position + i >= m_size || m_text.at(m_position + i).unicode() != static_cast<ushort>(word[i]))
                return false;
        }
        return true;
    }

    Token peek()
    {
        skipWhitespace();
        if (m_position >= m_size)
            return Token::None;
        const ushort c = m_text.at(m_position).unicode();
        switch (c) {
        case '{':
            return Token::ObjectOpen;
        case '}':
            return Token::ObjectClose;
        case '[':
            return Token::ArrayOpen;
        case ']':
            return Token::ArrayClose;
        case ':':
            return Token::Colon;
        case ',':
            return Token::Comma;
        case '"':
            return Token::String;
        case '-':
            return Token::Number;
        default:
            break;
        }
        if (c >= '0' && c <= '9')
            return Token::Number;
        if (spells("true"))
            return Token::True;
        if (spells("false"))
            return Token::False;
        if (spells("null"))
            return Token::Null;
        return Token::None;
    }

    // Consumes a single-unit token or a keyword that peek() has just seen.
    void consume(Token token)
    {
        switch (token) {
        case Token::True:
        case Token::Null:
            m_position += 4;
            break;
        case Token::False:
            m_position += 5;
            break;
        default:
            ++m_position;
            break;
        }
    }

    QVariant readObject(bool &success)
    {
        QVariantMap map;
        if (++m_depth > kMaximumDepth) {
            success = false;
            return map;
        }
        consume(Token::ObjectOpen);
        for (;;) {
            const Token token = peek();
            if (token == Token::None) {
                success = false;
                return QVariantMap();
            }
            if (token == Token::Comma) {
                consume(token);
                continue;
            }
            if (token == Token::ObjectClose) {
                consume(token);
                --m_depth;
                return map;
            }
            const QString key = readString(success);
            if (!success)
                return QVariantMap();
            if (peek() != Token::Colon) {
                success = false;
                return QVariantMap();
            }
            consume(Token::Colon);
            const QVariant value = readValue(success);
            if (!success)
                return QVariantMap();
            map.insert(key, value);
        }
    }

    QVariant readArray(bool &success)
    {
        QVariantList list;
        if (++m_depth > kMaximumDepth) {
            success = false;
            return list;
        }
        consume(Token::ArrayOpen);
        for (;;) {
            const Token token = peek();
            if (token == Token::None) {
                success = false;
                return QVariantList();
            }
            if (token == Token::Comma) {
                consume(token);
                continue;
            }
            if (token == Token::ArrayClose) {
                consume(token);
                --m_depth;
                return list;
            }
            const QVariant value = readValue(success);
            if (!success)
                return QVariantList();
            list.append(value);
        }
    }

    static int hexValue(ushort c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    QString readString(bool &success)
    {
        skipWhitespace();
        // The unit at the start is taken as the opening quote, whatever it is.
        ++m_position;
        QString result;
        while (m_position < m_size) {
            const QChar c = m_text.at(m_position++);
            if (c == QLatin1Char('"'))
                return result;
            if (c != QLatin1Char('\\')) {
                result.append(c);
                continue;
            }
            if (m_position >= m_size)
                break;
            const ushort escape = m_text.at(m_position++).unicode();
            switch (escape) {
            case '"':
                result.append(QLatin1Char('"'));
                break;
            case '\\':
                result.append(QLatin1Char('\\'));
                break;
            case '/':
                result.append(QLatin1Char('/'));
                break;
            case 'b':
                result.append(QChar(0x08));
                break;
            case 'f':
                result.append(QChar(0x0C));
                break;
            case 'n':
                result.append(QChar(0x0A));
                break;
            case 'r':
                result.append(QChar(0x0D));
                break;
            case 't':
                result.append(QChar(0x09));
                break;
            case 'u': {
                if (m_size - m_position < 4) {
                    success = false;
                    return QString();
                }
                int value = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexValue(m_text.at(m_position + i).unicode());
                    if (digit < 0) {
                        value = 0;
                        break;
                    }
                    value = value * 16 + digit;
                }
                m_position += 4;
                result.append(QChar(static_cast<ushort>(value)));
                break;
            }
            default:
                // An unknown escape drops both units.
                break;
            }
        }
        success = false;
        return QString();
    }

    QVariant readNumber()
    {
        skipWhitespace();
        static const QString numberUnits = QStringLiteral("0123456789+-.eE");
        const int start = m_position;
        while (m_position < m_size && numberUnits.contains(m_text.at(m_position)))
            ++m_position;
        const QString run = m_text.mid(start, m_position - start);
        bool ok = false;
        if (run.contains(QLatin1Char('.'))) {
            const double value = run.toDouble(&ok);
            return QVariant(ok ? value : 0.0);
        }
        if (run.startsWith(QLatin1Char('-'))) {
            const qlonglong value = run.toLongLong(&ok, 10);
            return QVariant(ok ? value : qlonglong(0));
        }
        const qulonglong value = run.toULongLong(&ok, 10);
        return QVariant(ok ? value : qulonglong(0));
    }

    const QString &m_text;
    const int m_size;
    int m_position = 0;
    int m_depth = 0;
};

QByteArray quoted(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    escaped.replace(QLatin1String("\""), QLatin1String("\\\""));
    escaped.replace(QChar(0x08), QLatin1String("\\b"));
    escaped.replace(QChar(0x0C), QLatin1String("\\f"));
    escaped.replace(QChar(0x0A), QLatin1String("\\n"));
    escaped.replace(QChar(0x0D), QLatin1String("\\r"));
    escaped.replace(QChar(0x09), QLatin1String("\\t"));
    return "\"" + escaped.toUtf8() + "\"";
}

template <class Container>
bool writeMembers(const Container &members, QByteArray &text)
{
    QByteArrayList parts;
    for (auto it = members.begin(); it != members.end(); ++it) {
        const QByteArray value = serialize(it.value());
        if (value.isNull())
            return false;
        parts.append(quoted(it.key()) + " : " + value);
    }
    text = "{ " + parts.join(", ") + " }";
    return true;
}

} // namespace

QVariant parse(const QString &text, bool &success)
{
    success = true;
    if (text.isNull())
        return QVariant();
    Reader reader(text);
    return reader.readValue(success);
}

QByteArray serialize(const QVariant &value, bool &success)
{
    success = true;
    QByteArray text;
    const int type = value.userType();
    if (!value.isValid()) {
        text = "null";
    } else if (type == QMetaType::QVariantList || type == QMetaType::QStringList) {
        QByteArrayList parts;
        for (const QVariant &element : value.toList()) {
            const QByteArray written = serialize(element);
            if (written.isNull()) {
                success = false;
                return QByteArray();
            }
            parts.append(written);
        }
        text = "[ " + parts.join(", ") + " ]";
    } else if (type == QMetaType::QVariantHash) {
        success = writeMembers(value.toHash(), text);
    } else if (type == QMetaType::QVariantMap) {
        success = writeMembers(value.toMap(), text);
    } else if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        text = quoted(value.toString());
    } else if (type == QMetaType::Double) {
        text = QByteArray::number(value.toDouble(), 'g', 20);
        if (!text.contains('.') && !text.contains('e'))
            text += ".0";
    } else if (type == QMetaType::Bool) {
        text = value.toBool() ? "true" : "false";
    } else if (type == QMetaType::ULongLong) {
        text = QByteArray::number(value.toULongLong());
    } else if (value.canConvert<qlonglong>()) {
        text = QByteArray::number(value.toLongLong());
    } else if (value.canConvert<long>()) {
        text = QString::number(value.value<long>()).toUtf8();
    } else if (value.canConvert<QString>()) {
        text = quoted(value.toString());
    } else {
        success = false;
    }
    if (!success)
        return QByteArray();
    return text;
}

QByteArray serialize(const QVariant &value)
{
    bool success = false;
    return serialize(value, success);
}

} // namespace Json
} // namespace Breakpad
} // namespace Oberline
