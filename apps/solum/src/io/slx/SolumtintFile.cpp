#include "io/slx/SolumtintFile.h"

#include "io/slx/SolumtintIOPrivateImpl.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <cstdio>

#include <unistd.h>

namespace Hueloom {
namespace Solum {

namespace {

// Old projects tell a defocus effect by the word anywhere in its element:
// its type, or a name such as "Lens defocus". Only these two spellings.
bool namesDefocus(const QXmlStreamReader &reader)
{
    const auto holds = [](const QStringRef &text) {
        return text.contains(QLatin1String("defocus")) || text.contains(QLatin1String("Defocus"));
    };
    if (holds(reader.qualifiedName()))
        return true;
    for (const QXmlStreamAttribute &attribute : reader.attributes())
        if (holds(attribute.qualifiedName()) || holds(attribute.value()))
            return true;
    return false;
}

// Versions 2 and 3 named the defocus effect's strength uFocus; it became
// uStrength beside a new radius. Rewritten through the XML reader and
// writer, so the document stays well-formed whatever its attributes hold;
// text that does not parse is left as it is.
QByteArray upgradeDefocusEffects(const QByteArray &text)
{
    QByteArray upgraded;
    QXmlStreamReader reader(text);
    QXmlStreamWriter writer(&upgraded);
    bool changed = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return text;
        // A document without a declaration does not get one, nor a line end
        // at its end.
        if ((reader.isStartDocument() && reader.documentVersion().isEmpty()) || reader.isEndDocument())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (!reader.isStartElement() || reader.name() != QLatin1String("effect") || !namesDefocus(reader)
            || !attributes.hasAttribute(QLatin1String("uFocus"))) {
            writer.writeCurrentToken(reader);
            continue;
        }
        writer.writeStartElement(reader.qualifiedName().toString());
        for (const QXmlStreamNamespaceDeclaration &declaration : reader.namespaceDeclarations()) {
            if (declaration.prefix().isEmpty())
                writer.writeDefaultNamespace(declaration.namespaceUri().toString());
            else
                writer.writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
        }
        const bool hasRadius = attributes.hasAttribute(QLatin1String("uRadius"));
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.isDefault())
                continue;
            if (attribute.qualifiedName() == QLatin1String("uFocus")) {
                if (!hasRadius)
                    writer.writeAttribute(QStringLiteral("uRadius"), QStringLiteral("50"));
                writer.writeAttribute(QStringLiteral("uStrength"), attribute.value().toString());
            } else {
                writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            }
        }
        changed = true;
    }
    return changed ? upgraded : text;
}

} // namespace

class SolumtintFilePrivateImpl : public SolumtintIOPrivateImpl
{
public:
    using SolumtintIOPrivateImpl::SolumtintIOPrivateImpl;

    quint32 magic() const override { return magicFromLetters("QVKY"); }
    bool canReadVersion(quint32 version) const override { return version >= 2 && version <= 5; }
    bool magicInKey() const override { return false; }

    bool upgrade(std::string &error, const std::string &requestedTarget) override
    {
        const std::string targetPath = requestedTarget.empty() ? path : requestedTarget;
        ContainerHeader read;
        const quint32 ownMagic = magic();
        switch (readHeaderStart(path, &ownMagic, read)) {
        case HeaderStart::Read:
            break;
        case HeaderStart::CannotOpen:
            error = "Failed to open file " + path;
            return false;
        case HeaderStart::WrongMagic:
            error = "Wrong Magic Number read.";
            return false;
        case HeaderStart::Short:
            error = "Read Failed.";
            return false;
        }
        if (read.version < 2 || read.version > 5) {
            error = "Invalid version number! Version: " + std::to_string(read.version);
            return false;
        }
        // The original stays as it is until a complete upgraded copy takes
        // the target's name: a failure or a kill on the way loses nothing.
        const std::string ownPath = path;
        const QString target = QString::fromStdString(targetPath);
        const QString partial = target + QStringLiteral(".upgrading");
        const auto fail = [&](const std::string &message) {
            if (!message.empty())
                error = message;
            close();
            path = ownPath;
            QFile::remove(partial);
            return false;
        };
        // A journal left by an interrupted write belongs to the original
        // and is played back before its bytes are copied.
        if (open(error, false))
            close();
        error.clear();
        QFile::remove(partial);
        if (!QFile::copy(QString::fromStdString(ownPath), partial))
            return fail("Couldn't finalize new file " + targetPath);
        path = partial.toStdString();
        if (read.version <= 3) {
            // The new version number says the content has been converted: a
            // container whose content cannot be converted keeps its old one.
            if (!open(error, false))
                return fail(std::string());
            const qint64 size = fileSize("Project.xml");
            QByteArray text(int(qMax<qint64>(size, 0)), '\0');
            if (size > 0 && readFile(error, "Project.xml", text.data(), size) != size)
                return fail(std::string());
            const QByteArray upgraded = upgradeDefocusEffects(text);
            if (upgraded != text && !updateFile(error, "Project.xml", upgraded.constData(), upgraded.size()))
                return fail(std::string());
            close();
        }
        {
            QFile file(partial);
            if (!file.open(QIODevice::ReadWrite))
                return fail("Couldn't finalize new file " + targetPath);
            uchar bytes[4];
            qToBigEndian(currentVersion(), bytes);
            if (!file.seek(8) || file.write(reinterpret_cast<const char *>(bytes), 4) != 4 || !file.flush()
                || ::fsync(file.handle()) != 0)
                return fail("Write Failed.");
        }
        if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0)
            return fail("Couldn't finalize new file " + targetPath);
        path = targetPath;
        return true;
    }
};

SolumtintFile::SolumtintFile(const std::string &path)
    : SolumtintIO(new SolumtintFilePrivateImpl(path))
{
}

SolumtintFile::~SolumtintFile() = default;

} // namespace Solum
} // namespace Hueloom
