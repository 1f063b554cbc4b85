#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace Hueloom {
namespace Solum {

class CacheFile;

// Decoded textures of one 3D project, kept in a database of their own beside
// the user's other caches and keyed by a 64-bit texture key.
class ProjectCacheFile : public QObject
{
    Q_OBJECT

public:
    ProjectCacheFile(const QString &projectPath, QObject *parent = nullptr);
    ~ProjectCacheFile() override;

    // The folder of every cache file: private to the user (mode 0700),
    // created when missing.
    static QString cacheFolder();

    QString path() const;
    bool isOpen() const;
    bool open();
    bool create();

    bool textureExists(quint64 key) const;
    bool readTextureCache(quint64 key, int &width, int &height, int &minX, int &maxX, int &minY, int &maxY, int &format,
                          int &bitsPerPixel, quint64 &rowBytes, bool &noData, QByteArray &data) const;
    bool writeTextureCache(quint64 key, int width, int height, int minX, int maxX, int minY, int maxY, int format,
                           int bitsPerPixel, quint64 rowBytes, bool noData, const QByteArray &data);

private:
    QString m_path;
    std::unique_ptr<CacheFile> m_cache;
};

} // namespace Solum
} // namespace Hueloom
