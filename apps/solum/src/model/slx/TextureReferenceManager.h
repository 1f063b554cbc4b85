#pragma once

#include "model/base/ReferencingState.h"
#include "model/base/Texture.h"
#include "model/slx/Project.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

class QFileSystemWatcher;

namespace Hueloom {
namespace Solum {

// The last known state of one referenced file.
class FileStateAtTime
{
public:
    FileStateAtTime() = default;
    FileStateAtTime(const QString &path, ReferencingState state, QDateTime &lastModified);

    QString filePath() const { return m_filePath; }
    ReferencingState referencingState() const { return m_referencingState; }
    QDateTime lastModified() const { return m_lastModified; }
    QDateTime recordedAt() const { return m_recordedAt; }

private:
    QDateTime m_recordedAt;
    QString m_filePath;
    ReferencingState m_referencingState = kReferenceMissing;
    QDateTime m_lastModified;
};

// Watches the image files that a project's textures refer to: tells for
// each whether it is missing, changed or up to date, and reloads changed
// files when the settings ask for it.
class TextureReferenceManager : public QObject
{
    Q_OBJECT

public:
    // Referenced files larger than this are not read.
    static constexpr qint64 kMaxReferenceBytes = 512ll * 1024 * 1024;

    TextureReferenceManager(ObjectPointer<Project> project, QObject *parent = nullptr);
    ~TextureReferenceManager() override;

    void addTexture(ObjectPointer<Texture> texture);
    void removeTexture(ObjectPointer<Texture> texture);
    void reloadReferenceTexture(ObjectPointer<Texture> texture);

signals:
    void textureReloaded(Hueloom::TextureSP texture);
    void textureReferenceStateChanged(Hueloom::TextureSP texture, Hueloom::ReferencingState newState);
    void textureUpdated(const QString &path, const QDateTime &then, const QDateTime &now);

public slots:
    void fileChanged(const QString &path);
    void directoryChanged(const QString &path);

private:
    ReferencingState _currentStateFor(ObjectPointer<Texture> texture, bool compareContents);
    void _updateState(const QString &path, ReferencingState state, QDateTime lastModified);
    bool _watchingTexture(ObjectPointer<Texture> texture) const;
    void setState(const ObjectPointer<Texture> &texture, ReferencingState state);

    ObjectPointer<Project> m_project;
    QMap<QString, ObjectPointer<Texture>> m_textures;
    QMap<QString, FileStateAtTime> m_fileStates;
    QFileSystemWatcher *m_watcher = nullptr;
};

} // namespace Solum
} // namespace Hueloom
