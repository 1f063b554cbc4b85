#pragma once

#include "io/slx/ProjectFile.h"

#include <QReadWriteLock>

#include <memory>

namespace Hueloom {
namespace Solum {

class SolumtintIO;

// The project file access on a container, its class chosen by the file's
// first four bytes. Stored-file reads hold the lock shared, writes exclusive.
class SqlProjectFile : public ProjectFile
{
    Q_OBJECT

public:
    SqlProjectFile(const QString &path, QObject *parent = nullptr);
    ~SqlProjectFile() override;

    bool open(QString *error, bool readOnly) override;
    QString path() const override;
    QByteArray readFile(const QString &archivePath) const override;
    bool writeFile(const QString &archivePath, const QByteArray &data) override;
    QByteArray readPartPass(ObjectPointer<Asset> part, ObjectPointer<Asset> view, int frame,
                            const QString &pass) const override;
    QByteArray readLightPass(ObjectPointer<Asset> light, ObjectPointer<Asset> view, int frame,
                             const QString &pass) const override;
    QByteArray readProjectPass(ObjectPointer<Asset> view, int frame, const QString &pass) const override;
    QByteArray readTexture(const Object *texture) const override;
    bool writeTexture(ObjectPointer<Object> texture, const QByteArray &data) override;
    quint32 readMagic() const override;
    qint32 version() const override;
    qint32 currentVersion() const override;
    bool isReadOnly() const override;
    bool isOpen() const override;
    bool convert(const QString &targetPath, int targetMagic) override;
    bool upgrade(std::string &error, const std::string &targetPath) override;
    bool beginSave() override;
    bool endSave(bool keep) override;
    QString lastWriteError() const override;

    // The container behind the access, for the project's own bulk writes.
    SolumtintIO *container() const { return m_container.get(); }

private:
    std::unique_ptr<SolumtintIO> m_container;
    mutable QReadWriteLock m_lock;
    // Kept under m_lock.
    QString m_lastWriteError;
};

} // namespace Solum
} // namespace Hueloom
