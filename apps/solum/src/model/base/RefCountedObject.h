#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>

namespace Hueloom {

// A QObject whose lifetime follows an intrusive reference count. Qt's parent
// ownership is never used for these objects.
//
// incReferences()/decReferences() are deliberately not invokable through the
// meta-object: a script or QML expression calling them could free an object
// that native code still uses. Scripts hold counted wrappers instead.
class RefCountedObject : public QObject
{
    Q_OBJECT

public:
    RefCountedObject();
    ~RefCountedObject() override;

    void incReferences() { m_references.fetch_add(1, std::memory_order_seq_cst); }

    // Returns the count after the decrement; deletes the object when it is 0.
    virtual std::uint32_t decReferences();

    // A snapshot only; another thread may change it at any time.
    std::uint32_t numReferences() const { return m_references.load(std::memory_order_relaxed); }

    bool isBeingDestroyed() const { return m_beingDestroyed.load(std::memory_order_acquire); }

protected:
    // For objects still under construction: a temporary counting pointer to
    // the half-built object must not delete it when it lets go.
    std::uint32_t decReferencesInConstructor();

    void startDestruction() { m_beingDestroyed.store(true, std::memory_order_release); }

    // Adds a reference only while the object is alive (count above zero and
    // not being destroyed). Used where a raw, non-owning link is promoted to a
    // counting pointer, so a dying object is never revived by another thread;
    // ObjectPointer::fromLiving is the public form.
    bool tryIncReferences();

    template <typename>
    friend class ObjectPointer;

    // Subtracts the count in a compare-and-exchange loop; shared by the
    // public and the constructor form. A release with no reference left is a
    // fault of the caller: it asserts in debug builds, is logged once, and
    // leaves the count at zero instead of wrapping round to four billion.
    std::uint32_t subtractReference(bool *underflow = nullptr);

private:
    std::atomic<std::uint32_t> m_references{0};
    // Atomic rather than a plain bool: other threads read it when promoting
    // raw parent links, while the dying object's thread writes it.
    std::atomic<bool> m_beingDestroyed{false};
};

} // namespace Hueloom
