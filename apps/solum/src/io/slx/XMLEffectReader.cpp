#include "io/slx/XMLEffectReader.h"

#include "base/Logging.h"

#include <QCoreApplication>

namespace Hueloom {
namespace Solum {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Solum.Effect.Reader");
    return instance;
}

} // namespace

XMLEffectReader::XMLEffectReader() = default;

void XMLEffectReader::readEffects()
{
    m_effectCount = 0;
    while (!atEnd() && !hasError()) {
        readNext();
        if (!isStartElement())
            continue;
        if (name() == QLatin1String("effects")) {
            readEffectsElement();
        } else {
            raiseError(QCoreApplication::translate("XMLEffectReader",
                                                   "The file is not a Hueloom filter file - unknown tag: %1")
                           .arg(name().toString()));
        }
    }
    if (hasError())
        LOG4CPLUS_ERROR(logger(), "readEffects(): " << errorString());
}

void XMLEffectReader::readEffectsElement()
{
    while (readNextStartElement()) {
        if (name() == QLatin1String("effect"))
            ++m_effectCount;
        skipCurrentElement();
    }
}

} // namespace Solum
} // namespace Hueloom
