#pragma once

#include <QXmlStreamReader>

namespace Hueloom {
namespace Solum {

// Reads effect definition files ("effects" documents). The caller sets the
// device; errors go to the log, nothing is thrown.
class XMLEffectReader : public QXmlStreamReader
{
public:
    XMLEffectReader();

    void readEffects();

    // Effects seen by the last readEffects, by id; until the effect registry
    // exists they are only read and counted.
    int effectCount() const { return m_effectCount; }

private:
    void readEffectsElement();

    int m_effectCount = 0;
};

} // namespace Solum
} // namespace Hueloom
