/*
 * Keeps a colour and an index under the object's mutex and compares, hashes and draws them. The
 * setters change the value under the lock and send their signals after releasing it. thumbnail()
 * compares hash() with the hash stored beside the icon, so the icon is redrawn on demand and no
 * setter has to do it. SwatchTakeOver brackets a setter call: toStore() gives what to keep, and
 * the destructor settles who lets go.
 */
#include "model/base/Swatch.h"

#include "base/Colors.h"
#include "base/QtHash.h"
#include "base/Settings.h"

#include <QPainter>
#include <QPixmap>
#include <QQmlEngine>

namespace Hueloom {

namespace {

Colors::ColorSpace currentDisplayColorSpace()
{
    const Settings *settings = Settings::InstancePtr();
    return settings ? settings->displayColorSpace() : Colors::sRGB;
}

} // namespace

Swatch::Swatch(Brookhold::Resource *owningResource)
    : Asset(owningResource)
{
}

Swatch::Swatch(const QColor &color)
    : Asset(nullptr)
    , m_color(color)
{
}

// m_colorIsEdit is not copied and starts as true, so a derived class whose colour is not edited
// has to turn it off again for each copy.
Swatch::Swatch(const Swatch &other, Brookhold::Resource *owningResource)
    : Asset(other, owningResource)
{
    {
        ObjectMutexLocker locker(other.mutex());
        m_color = other.m_color;
        m_index = other.m_index;
    }
}

Swatch::~Swatch() = default;


QColor Swatch::color() const
{
    return lockedProperty(m_color);
}

int Swatch::index() const
{
    return lockedProperty(m_index);
}

void Swatch::setColor(const QColor &color)
{
    ObjectMutexLocker locker(mutex());
    if (!(m_color != color))
        return;
    m_color = color;
    // Listeners (assignments, variations, the owning resource) take their own
    // locks and then this one: announcing under it would invert that order.
    locker.unlock();
    // The swatch's own reactions come first, as connections made when it was
    // made would: every colour of a document being opened is a swatch.
    notifyThumbnailChanged();
    if (m_colorIsEdit)
        emit assetModified();
    emit colorChanged(this);
    notifyPropertyChanged(QStringLiteral("_color"));
}

void Swatch::setIndex(int index)
{
    setLockedProperty<ExactCompare, SignalsAt::AfterUnlock>(mutex(), m_index, index, [this] {
        emit assetModified();
        emit indexChanged(this);
        static const QString bare = QStringLiteral("index");
        notifyBarePropertyChanged(bare);
    });
}

void Swatch::setColorIsEdit(bool edit)
{
    m_colorIsEdit = edit;
}

bool Swatch::isManaged() const
{
    ObjectMutexLocker locker(mutex());
    return owningResource() != nullptr;
}

Swatch *Swatch::cloneIfNotManaged()
{
    ObjectMutexLocker locker(mutex());
    if (!owningResource())
        return clone(nullptr);
    return this;
}

Swatch *Swatch::clone(Brookhold::Resource *owningResource) const
{
    ObjectMutexLocker locker(mutex());
    return new Swatch(*this, owningResource);
}

// With red at index -1 and red at index 3, the first equals the second by colour, but the second
// does not equal the first, because 3 is not -1.
bool Swatch::operator==(const Swatch &other) const
{
    const int ownIndex = index();
    if (ownIndex < 0)
        return color() == other.color();
    return other.index() == ownIndex;
}

bool Swatch::operator!=(const Swatch &other) const
{
    // Goes through the virtual operator==, so a subclass that overrides only that one stays
    // consistent here.
    return !(*this == other);
}

Oberline::Base::Hash Swatch::hash() const
{
    ObjectMutexLocker locker(mutex());
    Oberline::Base::Hash hash;
    hash << m_color;
    const std::int32_t index = m_index;
    hash.appendBytes(&index, 4);
    // The icon is drawn in the display colour space, so a change of that setting has to make the
    // stored thumbnail hash stale.
    const std::int32_t space = std::int32_t(currentDisplayColorSpace());
    hash.appendBytes(&space, 4);
    return hash;
}

QIcon Swatch::thumbnail() const
{
    ObjectMutexLocker locker(mutex());
    const Oberline::Base::Hash swatchHash = hash();
    if (swatchHash != thumbnailHash()) {
        QPixmap pixmap(64, 64);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setPen(Qt::NoPen);
            const QColor shown = m_color.isValid() ? Colors::linearColorTo(currentDisplayColorSpace(), m_color)
                                                   : QColor(Qt::transparent);
            painter.fillRect(QRect(0, 0, 64, 64), shown);
        }
        QIcon icon(pixmap);
        // Without its own Selected pixmap, Qt would derive one by tinting, and a selected swatch
        // would show a false colour.
        icon.addPixmap(pixmap, QIcon::Selected, QIcon::Off);
        // Stored quietly: drawing is not a change of the swatch.
        Swatch *self = const_cast<Swatch *>(this);
        const bool wasBlocked = self->blockSignals(true);
        self->setThumbnail(icon, swatchHash);
        self->blockSignals(wasBlocked);
    }
    return Object::thumbnail();
}

QColor Swatch::highlightedColor(const QColor &color, bool highlight)
{
    if (!highlight || !color.isValid())
        return color;
    // QColor keeps 16 bits, so 0.5 comes back as 32768/65535: within half a
    // step of 0.5 still counts as 0.5.
    auto shift = [](qreal x) { return x <= 0.5 + 0.5 / 65535.0 ? x + 0.4 : x - 0.5; };
    QColor result = color;
    // For channels from 0 to 1 the result stays in that range: 0.2 becomes 0.6, 0.5 becomes 0.9
    // and 0.8 becomes 0.3. Alpha is kept.
    result.setRgbF(shift(color.redF()), shift(color.greenF()), shift(color.blueF()), color.alphaF());
    return result;
}

bool Swatch::swatchesLogicalyEqual(const Swatch *a, const Swatch *b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return *a == *b;
}

SwatchTakeOver::SwatchTakeOver(Swatch *swatch, QObject *context)
    : m_swatch(swatch)
    , m_context(context)
{
    if (!swatch || swatch->numReferences() != 0)
        return;
    QQmlEngine::setObjectOwnership(swatch, QQmlEngine::CppOwnership);
    m_held = swatch;
}

// A count of 1 is m_held alone. The lambda's copy raises it to 2, m_held drops it back as this
// object goes, and the last count falls when the queued call is destroyed. Without a context the
// swatch is deleted here at once.
SwatchTakeOver::~SwatchTakeOver()
{
    // Nothing stored it: the caller may still be using it.
    if (m_held && m_held->numReferences() == 1 && m_context)
        QMetaObject::invokeMethod(
            m_context, [held = m_held]() {}, Qt::QueuedConnection);
}

Swatch *SwatchTakeOver::toStore() const
{
    if (!m_swatch)
        return nullptr;
    return m_held ? m_swatch : m_swatch->cloneIfNotManaged();
}

} // namespace Hueloom
