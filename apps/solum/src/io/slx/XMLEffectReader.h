#pragma once

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace Hueloom {
namespace Solum {

class BasicEffectDefinition;

// Reads effect definition files ("effects" documents): every effect read
// gets a definition and a factory that registers it with the effect
// registry. The caller sets the device; errors are left in the reader and
// logged, nothing is thrown.
class XMLEffectReader : public QXmlStreamReader
{
public:
    // Elements nested deeper than this end reading with an error.
    static constexpr int kMaxDepth = 64;

    XMLEffectReader();
    ~XMLEffectReader();

    void readEffects();

    // Reads the files of a folder matching the patterns, in name order
    // without regard to case; files that cannot be opened are skipped.
    // Answers how many files were read.
    static int readFolder(const QString &folder, const QStringList &patterns = {QStringLiteral("*.sfx")});

private:
    void readEffectsRoot();
    void readEffect();
    void readPass(BasicEffectDefinition *definition);
    void readParameter(BasicEffectDefinition *definition);
    void readUnknownElement();
    // The text of the current element and of every element nested in it.
    QString readShaderText();
    // The file being read, for messages.
    QString sourceName() const;

    // Set when a definition was refused: it is not registered.
    bool m_refused = false;
    // The file's name once its text was decoded here.
    QString m_sourceName;
};

} // namespace Solum
} // namespace Hueloom
