/*
 * Holds a rich text and the plain text derived from it, and replaces the two together so that they
 * always belong to each other. Setting a text converts it first and then signals the change, which
 * also marks the asset modified and its thumbnail outdated. The hash follows the rich text,
 * whereas the thumbnail depends on the plain text alone.
 */
#include "model/base/Text.h"

#include "base/QtHash.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

namespace Hueloom {

namespace {

// The plain text that the toolkit's rich-text reader makes of HTML.
QString htmlToPlainText(const QString &html)
{
    QTextDocument document;
    // Input without tags is read as HTML too, so a bare newline in it counts as white space and
    // not as a line break.
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace

Text::Text(Brookhold::Resource *owningResource)
    : Asset(owningResource)
{
    setUp();
}

Text::Text(const Text &other, Brookhold::Resource *owningResource)
    : Asset(other, owningResource)
{
    {
        // Copies the finished pair under one lock, which saves parsing the HTML again.
        ObjectMutexLocker locker(other.mutex());
        m_text = other.m_text;
        m_plainText = other.m_plainText;
    }
    setUp();
}

Text::~Text() = default;

void Text::setUp()
{
    addDependentProperties(QStringLiteral("text"), {QStringLiteral("plainText")});
    connect(this, &Text::textChanged, this, &Object::assetModified, Qt::DirectConnection);
    connect(this, &Text::textChanged, this, &Text::notifyThumbnailChanged, Qt::DirectConnection);
}

QString Text::text() const
{
    return lockedProperty(m_text);
}

QString Text::plainText() const
{
    return lockedProperty(m_plainText);
}

void Text::setText(const QString &text)
{
    {
        ObjectMutexLocker locker(mutex());
        // An equal text ends here, without parsing or signals. The lock is released on return and
        // also before the parsing below.
        if (m_text == text)
            return;
    }
    // Parsing the HTML may take a while; readers see the old pair meanwhile.
    const QString plain = htmlToPlainText(text);
    {
        ObjectMutexLocker locker(mutex());
        // Both members change under one lock, so whichever of two concurrent calls stores last
        // leaves its own matching pair.
        m_text = text;
        m_plainText = plain;
    }
    emit textChanged();
    notifyPropertyChanged(QStringLiteral("_text"));
}

Oberline::Base::Hash Text::hash() const
{
    ObjectMutexLocker locker(mutex());
    Oberline::Base::Hash hash = Object::hash();
    hash << m_text;
    return hash;
}

QIcon Text::thumbnail() const
{
    ObjectMutexLocker locker(mutex());
    Oberline::Base::Hash key;
    // Changes of markup alone keep the icon: "<b>Hi</b>" and "<i>Hi</i>" both have the plain text
    // "Hi" and so the same key.
    key << m_plainText;
    if (key == thumbnailHash())
        return Object::thumbnail();

    QFont font(QStringLiteral("sans-serif"), 10, QFont::Bold, false);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    const int textHeight = QFontMetrics(font).size(0, m_plainText).height();

    const int width = 128;
    // Text height plus five pixels above and below, at most 128: a height of 20 gives 30, and 118
    // or more gives 128. Text beyond the rectangle is cut off, as no word wrap is asked for.
    const int height = qMin(textHeight + 10, 128);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(5, 5, width - 10, height - 10), Qt::AlignLeft | Qt::AlignTop, m_plainText);
    }

    const QPixmap pixmap = QPixmap::fromImage(image);
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected);
    Text *self = const_cast<Text *>(this);
    const bool wasBlocked = self->blockSignals(true);
    // Signals are blocked around this call, so that storing a drawn icon from a const getter does
    // not look like a change of the text.
    self->setThumbnail(icon, key);
    self->blockSignals(wasBlocked);
    return icon;
}

Text *Text::clone(Brookhold::Resource *owningResource) const
{
    ObjectMutexLocker locker(mutex());
    return new Text(*this, owningResource);
}

} // namespace Hueloom
