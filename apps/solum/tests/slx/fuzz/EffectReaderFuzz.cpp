// libFuzzer target of the effect definition reader: every input is read to
// its end or to an error; what it registers can make effects whose values
// convert without failing.

#include "io/slx/XMLEffectReader.h"
#include "model/slx/EffectRegistry.h"
#include "model/slx/EffectValues.h"

#include "Property.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    using namespace Hueloom::Solum;
    QByteArray text(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    EffectRegistry *registry = EffectRegistry::Instance();
    const int before = registry->effects().size();
    XMLEffectReader reader;
    reader.setDevice(&buffer);
    reader.readEffects();
    for (int i = before; i < registry->effects().size(); ++i) {
        const Hueloom::ObjectPointer<Effect> effect(registry->effects().at(i)->create());
        for (const Oberline::PropertyUI::Property *parameter : effect->properties()) {
            const QVariant value = effect->Object::property(parameter->internalName());
            EffectValues::toVector4D(value);
            EffectValues::toMatrix3x3(value);
            EffectValues::toColor(value);
        }
        effect->hash();
    }
    return 0;
}
