#include "model/base/RefCountedObject.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

namespace Hueloom {

namespace {

std::atomic<bool> underflowReported{false};

void reportUnderflow(const RefCountedObject *object)
{
    if (underflowReported.exchange(true))
        return;
    static log4cplus::Logger logger = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("Model.RefCountedObject"));
    LOG4CPLUS_ERROR(logger, "Reference released with none left on " << object->metaObject()->className() << " "
                                                                    << static_cast<const void *>(object)
                                                                    << "; the count stays at zero");
}

} // namespace

RefCountedObject::RefCountedObject()
    : QObject(nullptr)
{
}

RefCountedObject::~RefCountedObject() = default;

std::uint32_t RefCountedObject::subtractReference(bool *underflow)
{
    std::uint32_t current = m_references.load(std::memory_order_seq_cst);
    do {
        if (current == 0) {
            Q_ASSERT_X(false, "RefCountedObject::subtractReference", "reference released with none left");
            reportUnderflow(this);
            if (underflow)
                *underflow = true;
            return 0;
        }
    } while (!m_references.compare_exchange_weak(current, current - 1, std::memory_order_seq_cst));
    return current - 1;
}

std::uint32_t RefCountedObject::decReferences()
{
    bool underflow = false;
    const std::uint32_t remaining = subtractReference(&underflow);
    // An extra release must not delete: whoever still uses the object would
    // be left with freed memory, and the owner that counted it deletes it too.
    if (remaining == 0 && !underflow) {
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
    do {
        if (current == 0 || isBeingDestroyed())
            return false;
    } while (!m_references.compare_exchange_weak(current, current + 1, std::memory_order_seq_cst));
    return true;
}

} // namespace Hueloom
