#include "model/base/RefCountedObject.h"

namespace Hueloom {

RefCountedObject::RefCountedObject()
    : QObject(nullptr)
{
}

RefCountedObject::~RefCountedObject() = default;

std::uint32_t RefCountedObject::subtractReference()
{
    std::uint32_t current = m_references.load(std::memory_order_seq_cst);
    while (!m_references.compare_exchange_weak(current, current - 1, std::memory_order_seq_cst))
    {
    }
    return current - 1;
}

std::uint32_t RefCountedObject::decReferences()
{
    const std::uint32_t remaining = subtractReference();
    if (remaining == 0)
    {
        // Set before any destructor runs, so code reached from them can see it.
        startDestruction();
        delete this;
    }
    return remaining;
}

std::uint32_t RefCountedObject::decReferencesInConstructor()
{
    return subtractReference();
}

bool RefCountedObject::tryIncReferences()
{
    std::uint32_t current = m_references.load(std::memory_order_seq_cst);
    do
    {
        if (current == 0 || isBeingDestroyed())
            return false;
    } while (!m_references.compare_exchange_weak(current, current + 1, std::memory_order_seq_cst));
    return true;
}

} // namespace Hueloom
