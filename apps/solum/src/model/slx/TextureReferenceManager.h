#pragma once

#include "model/base/ReferencingState.h"
#include "model/base/Texture.h"
#include "model/slx/Project.h"
#include "renderer/imageutils/PictureLimits.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class QFileSystemWatcher;
class QThreadPool;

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
// files when the settings ask for it. Files are read, compared and decoded
// on a worker of the manager's own, one after another; the states, reloads
// and signals follow on the manager's thread, so a slow or huge file never
// holds that thread up.
class TextureReferenceManager : public QObject
{
    Q_OBJECT

public:
    // Referenced files larger than this are not read.
    static constexpr qint64 kMaxReferenceBytes = 512ll * 1024 * 1024;
    // Referenced pictures are decoded within the limit every picture has.
    static constexpr int kMaxReferenceSide = ImageUtils::kMaxPictureSide;
    static constexpr qint64 kMaxReferencePixels = ImageUtils::kMaxPicturePixels;

    // Reads a referenced file whole into bytes (or only checks it, without
    // bytes); runs on the worker.
    using FileReader = std::function<bool(const QString &path, QByteArray *bytes)>;
    // Asked on the manager's thread whether files outside the project's
    // folder may be loaded into the project; true allows them.
    using OutsideLoadQuestion = std::function<bool(const QStringList &paths)>;

    TextureReferenceManager(ObjectPointer<Project> project, QObject *parent = nullptr);
    ~TextureReferenceManager() override;

    // Without a question, loads from outside the project's folder are refused.
    void setOutsideLoadQuestion(OutsideLoadQuestion question);
    // Replaces the checked reader of regular files (for tests of slow files).
    void setFileReader(FileReader reader);
    // Files are still being read or an answer is awaited.
    bool isBusy() const;

    void addTexture(ObjectPointer<Texture> texture);
    void removeTexture(ObjectPointer<Texture> texture);
    void reloadReferenceTexture(ObjectPointer<Texture> texture);

signals:
    void textureReloaded(Hueloom::TextureSP texture);
    void textureReferenceStateChanged(Hueloom::TextureSP texture, Hueloom::ReferencingState newState);
    void textureUpdated(const QString &path, const QDateTime &then, const QDateTime &now);
    // Every read asked for so far has been dealt with.
    void idle();

public slots:
    void fileChanged(const QString &path);
    void directoryChanged(const QString &path);

private:
    enum class Origin
    {
        Added,
        Changed,
        Reload
    };
    // What the worker found in one file.
    struct Reading
    {
        bool present = false; // exists, readable, a regular file within the limit
        QDateTime modified;
        bool sameAsStored = false;
        bool reload = false; // automatic reloading was on when the read was asked for
        bool decoded = false; // the picture was decoded (or found too large) for loading
        QImage image; // decoded when it may be loaded
    };
    // A reload from outside the project's folder that waits for an answer.
    struct AwaitedLoad
    {
        Origin origin;
        QString path;
        ObjectPointer<Texture> texture;
        QImage image;
        bool decoded = false;
    };

    void check(Origin origin, const ObjectPointer<Texture> &texture, bool compareContents, bool decode);
    void checked(Origin origin, quint64 ticket, const QString &path, bool compared, const Reading &reading);
    ReferencingState _currentStateFor(const QString &path, bool compared, const Reading &reading);
    void finishModified(Origin origin, const QString &path, const ObjectPointer<Texture> &texture, const QImage &image,
                        bool load);
    bool outsideProjectFolder(const QString &path) const;
    void askAwaited();
    void applyReload(const ObjectPointer<Texture> &texture, const QImage &image);
    void _updateState(const QString &path, ReferencingState state, QDateTime lastModified);
    bool _watchingTexture(ObjectPointer<Texture> texture) const;
    void setState(const ObjectPointer<Texture> &texture, ReferencingState state);

    QMap<QString, ObjectPointer<Texture>> m_textures;
    ObjectPointer<Project> m_project;
    QMap<QString, FileStateAtTime> m_fileStates;
    QFileSystemWatcher *m_watcher = nullptr;
    QThreadPool *m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stopping;
    FileReader m_reader;
    OutsideLoadQuestion m_question;
    // The textures whose files are being read, by the ticket of the read.
    QHash<quint64, ObjectPointer<Texture>> m_reading;
    quint64 m_lastTicket = 0;
    int m_readsInFlight = 0;
    QVector<AwaitedLoad> m_awaited;
    bool m_asking = false;
    // Answers given for files outside the project's folder, for this project.
    QSet<QString> m_allowedOutside;
    QSet<QString> m_refusedOutside;
};

} // namespace Solum
} // namespace Hueloom
