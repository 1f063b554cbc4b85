/*
 * Loads effect definitions from XML and registers them with the effect registry. readFolder() runs
 * a separate reader over each file it can open; readEffects() then descends from the "effects"
 * root through the effects to their parameters, passes and shader texts. Each element method is
 * entered on the start tag of its element and, unless an error stops it, leaves the stream on the
 * matching end tag, which the readNextStartElement() loops rely on. Problems travel through the
 * stream's own error state: after raiseError() the loops further up end by themselves. m_refused
 * also tells readEffect() to delete the definition it was building instead of registering it.
 */
#include "io/slx/XMLEffectReader.h"

#include "base/Logging.h"
#include "io/slx/WideUnicodeText.h"
#include "model/slx/BasicEffect.h"
#include "model/slx/EffectRegistry.h"
#include "model/slx/EffectValues.h"

#include "Property.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace Hueloom {
namespace Solum {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Solum.Effect.Reader");
    return instance;
}

QString attribute(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributes.value(QLatin1String(name)).toString();
}

// A parameter's identifier becomes an attribute name of the saved effect
// element: it must be a plain XML name, without a namespace prefix, and none
// of the names the element itself uses.
bool storableIdentifier(const QString &id)
{
    // XMLProjectReader::readEffect() turns the attributes of a saved effect element back into
    // properties: it picks the effect by type, passes over name and turns enabled into isEnabled.
    // A parameter under one of these names would be mixed up with the element's own data.
    if (id.isEmpty() || id == QLatin1String("type") || id == QLatin1String("name") || id == QLatin1String("enabled"))
        return false;
    // Digits, '-' and '.' are accepted from the second character on: "blur-2" passes, "2blur"
    // fails at i = 0, and "a:b" fails at the colon.
    for (int i = 0; i < id.size(); ++i) {
        const QChar c = id.at(i);
        const bool start = c.isLetter() || c == QLatin1Char('_');
        if (!(start || (i > 0 && (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')))))
            return false;
    }
    return true;
}

} // namespace

XMLEffectReader::XMLEffectReader() = default;

XMLEffectReader::~XMLEffectReader() = default;

int XMLEffectReader::readFolder(const QString &folder, const QStringList &patterns)
{
    int count = 0;
    const QFileInfoList entries
        = QDir(folder).entryInfoList(patterns, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // setDevice() does not reset m_refused or m_sourceName, so a reader used again would carry
        // them into the next file. A file that opens but fails to parse still counts, since
        // readEffects() returns nothing.
        XMLEffectReader reader;
        reader.setDevice(&file);
        reader.readEffects();
        ++count;
    }
    return count;
}

void XMLEffectReader::readEffects()
{
    if (QIODevice *source = device()) {
        QString text;
        // peek() leaves the bytes in the device, so a file without such a mark is still read by
        // the stream from its first byte. Four bytes are enough for the longer mark, the one of
        // UTF-32.
        if (decodeWideUnicode(source->peek(4), text)) {
            // Taken while the device is still set: after setDevice(nullptr) below, sourceName()
            // could no longer ask the QFile for its name.
            m_sourceName = sourceName();
            if (!decodeWideUnicode(source->readAll(), text))
                text.clear();
            // addData() does not work on a reader that has a device, so the device is taken off
            // first.
            setDevice(nullptr);
            addData(text);
        }
    }
    while (!atEnd() && !hasError()) {
        readNext();
        if (!isStartElement())
            continue;
        if (name() == QLatin1String("effects")) {
            readEffectsRoot();
        } else {
            raiseError(QCoreApplication::translate("XMLEffectReader",
                                                   "The file is not a Hueloom filter file - unknown tag: %1")
                           .arg(name().toString()));
        }
    }
    if (hasError())
        LOG4CPLUS_ERROR(logger(), "readEffects(): " << errorString().toStdString());
}

void XMLEffectReader::readEffectsRoot()
{
    while (readNextStartElement()) {
        if (name() == QLatin1String("effect"))
            readEffect();
        else
            readUnknownElement();
    }
}

QString XMLEffectReader::sourceName() const
{
    if (!m_sourceName.isEmpty())
        return m_sourceName;
    const auto *file = qobject_cast<const QFile *>(device());
    return file ? file->fileName() : QCoreApplication::translate("XMLEffectReader", "the effect document");
}

void XMLEffectReader::readEffect()
{
    const QXmlStreamAttributes attributes = this->attributes();
    // A project saved with such an effect could not be read again.
    if (attribute(attributes, "id").isEmpty()) {
        // The error ends the whole document, but effects read before this one stay registered.
        raiseError(QCoreApplication::translate("XMLEffectReader", "The effect '%1' in %2 has no identifier.")
                       .arg(attribute(attributes, "name"), sourceName()));
        return;
    }
    auto *definition = new BasicEffectDefinition();
    definition->setName(attribute(attributes, "name"));
    definition->setStringIdentifier(attribute(attributes, "id"));
    LOG4CPLUS_DEBUG(logger(), "Reading effect " << definition->name().toStdString());
    while (readNextStartElement()) {
        if (name() == QLatin1String("parameter")) {
            readParameter(definition);
        } else if (name() == QLatin1String("pass")) {
            readPass(definition);
        } else if (name() == QLatin1String("vertex-shader") || name() == QLatin1String("fragment-shader")) {
            const QString snippet = attribute(this->attributes(), "name");
            // The name is read first: readShaderText() moves the stream on to the end tag, and the
            // start tag's attributes are gone by then.
            definition->setShaderSource(snippet, readShaderText());
        } else {
            readUnknownElement();
        }
    }
    // Registered even when the file broke off inside it, with what was read,
    // but never with a parameter that was refused.
    if (m_refused) {
        // A registered definition keeps its parameters for good; this one was
        // never registered, so they go with it.
        qDeleteAll(definition->parameters());
        delete definition;
        return;
    }
    new XMLEffectFactory(definition->stringIdentifier(), definition->name(), definition);
}

void XMLEffectReader::readParameter(BasicEffectDefinition *definition)
{
    const QXmlStreamAttributes attributes = this->attributes();
    const QString id = attribute(attributes, "id");
    QString refusal;
    if (!storableIdentifier(id)) {
        refusal = QCoreApplication::translate("XMLEffectReader",
                                              "The effect '%1' in %2 has a parameter whose identifier '%3' cannot "
                                              "be saved.");
    } else {
        // Two parameters with one identifier would have to be saved as the same attribute twice,
        // which XML does not allow in one element.
        for (const Oberline::PropertyUI::Property *existing : definition->parameters()) {
            if (existing->internalName() == id)
                refusal = QCoreApplication::translate("XMLEffectReader",
                                                      "The effect '%1' in %2 has two parameters with the "
                                                      "identifier '%3'.");
        }
    }
    if (!refusal.isEmpty()) {
        m_refused = true;
        // The three-argument arg() fills %1 to %3 in one pass, so a "%2" inside an identifier from
        // the file is not replaced in its turn.
        raiseError(refusal.arg(definition->stringIdentifier(), sourceName(), id));
        return;
    }
    const QString type = attribute(attributes, "type");
    auto *parameter = new Oberline::PropertyUI::Property(
        attribute(attributes, "id"), attribute(attributes, "name"), type,
        EffectValues::fromFileText(type, attribute(attributes, "minValue")),
        EffectValues::fromFileText(type, attribute(attributes, "maxValue")), QVariant());
    // Only this exact spelling is a default.
    const QString defaultValue = attribute(attributes, "defaultValue");
    if (!defaultValue.isEmpty())
        parameter->setDefaultValue(EffectValues::fromFileText(type, defaultValue));
    if (type.endsWith(QLatin1String("/color")))
        parameter->setHint(QString::fromLatin1(Oberline::PropertyUI::kPropertyHintShowSliders), true);
    // Added before the children are read: if the file breaks off inside this parameter, the
    // definition still has it, and if a later parameter is refused, readEffect() deletes it
    // through definition->parameters().
    definition->addParameter(parameter);

    QVariantList values;
    QVariantList labels;
    while (readNextStartElement()) {
        const QXmlStreamAttributes child = this->attributes();
        if (name() == QLatin1String("choice")) {
            // Both lists grow by one for each choice, so an index means the same choice in both; a
            // choice without a name leaves an empty label rather than a shift.
            labels.append(attribute(child, "name"));
            values.append(EffectValues::fromFileText(type, attribute(child, "value")));
            skipCurrentElement();
        } else if (name() == QLatin1String("hint")) {
            parameter->setHint(attribute(child, "name"), attribute(child, "value"));
            skipCurrentElement();
        } else {
            readUnknownElement();
        }
    }
    if (!values.isEmpty()) {
        parameter->setHint(QString::fromLatin1(Oberline::PropertyUI::kPropertyHintValues), values);
        parameter->setHint(QString::fromLatin1(Oberline::PropertyUI::kPropertyHintDisplayValues), labels);
    }
}

void XMLEffectReader::readPass(BasicEffectDefinition *definition)
{
    auto *pass = new BasicEffectDefinition::Pass();
    while (readNextStartElement()) {
        const bool fragment = name() == QLatin1String("fragment-shader");
        if (!fragment && name() != QLatin1String("vertex-shader")) {
            readUnknownElement();
            continue;
        }
        const QString reference = attribute(this->attributes(), "name");
        // An entry is either the shader text itself or '@' and a name: name="blur" gives "@blur",
        // and the element's own content is then skipped. readShaderText() already stops on the end
        // tag, so skipCurrentElement() must not follow it.
        const QString entry = reference.isEmpty() ? readShaderText() : QLatin1Char('@') + reference;
        if (!reference.isEmpty())
            skipCurrentElement();
        (fragment ? pass->fragmentShaders : pass->vertexShaders).append(entry);
    }
    definition->addPass(pass);
}

QString XMLEffectReader::readShaderText()
{
    QString text;
    // Starts at 1 for the element the stream stands on, so the loop ends on that element's own end
    // tag. CDATA counts as characters and is collected; comments are not.
    int depth = 1;
    while (depth > 0 && !atEnd() && !hasError()) {
        readNext();
        if (isCharacters()) {
            text += this->text();
        } else if (isStartElement()) {
            if (++depth > kMaxDepth)
                raiseError(QCoreApplication::translate("XMLEffectReader", "Elements are nested too deeply."));
        } else if (isEndElement()) {
            --depth;
        }
    }
    return text.trimmed();
}

void XMLEffectReader::readUnknownElement()
{
    // Walked without recursion, so that deep nesting cannot exhaust the
    // stack; each nested element is reported like the outer one.
    int depth = 0;
    do {
        if (isStartElement()) {
            LOG4CPLUS_WARN(logger(),
                           "Line : " << lineNumber() << " Unknown element: " << name().toString().toStdString());
            if (++depth > kMaxDepth) {
                raiseError(QCoreApplication::translate("XMLEffectReader", "Elements are nested too deeply."));
                return;
            }
        } else if (isEndElement()) {
            --depth;
        }
        // At depth 0 the stream is left on the outer element's end tag; one more readNext() would
        // take a token away from the caller's loop.
        if (depth > 0)
            readNext();
    } while (depth > 0 && !atEnd() && !hasError());
}

} // namespace Solum
} // namespace Hueloom
