#pragma once

#include "model/base/Asset.h"
#include "model/base/ObjectPointer.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <string>

namespace Hueloom {
namespace Solum {

// A 3D project's access to its stored files. Parts, lights and views are
// passed as assets: only their string identifiers name the stored files.
class ProjectFile : public QObject
{
    Q_OBJECT

public:
    explicit ProjectFile(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    virtual bool open(QString *error, bool readOnly) = 0;
    virtual QString path() const = 0;
    virtual QByteArray readFile(const QString &archivePath) const = 0;
    virtual bool writeFile(const QString &archivePath, const QByteArray &data) = 0;
    virtual QByteArray readPartPass(ObjectPointer<Asset> part, ObjectPointer<Asset> view, int frame,
                                    const QString &pass) const = 0;
    virtual QByteArray readLightPass(ObjectPointer<Asset> light, ObjectPointer<Asset> view, int frame,
                                     const QString &pass) const = 0;
    virtual QByteArray readProjectPass(ObjectPointer<Asset> view, int frame, const QString &pass) const = 0;
    virtual QByteArray readTexture(const Object *texture) const = 0;
    virtual bool writeTexture(ObjectPointer<Object> texture, const QByteArray &data) = 0;
    virtual quint32 readMagic() const = 0;
    virtual qint32 version() const = 0;
    virtual qint32 currentVersion() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual bool isOpen() const = 0;
    virtual bool convert(const QString &targetPath, int targetMagic) = 0;
    virtual bool upgrade(std::string &error, const std::string &targetPath) = 0;

    // Every write between these two reaches the file together or not at all;
    // endSave(false) drops them. Files without transactions write at once.
    virtual bool beginSave() { return true; }
    virtual bool endSave(bool keep) { return keep; }
    // Why the latest write, save or commit failed, in the system's words;
    // empty when it is not known.
    virtual QString lastWriteError() const { return QString(); }
};

} // namespace Solum
} // namespace Hueloom
