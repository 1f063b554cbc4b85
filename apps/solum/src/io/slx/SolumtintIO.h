/*
 * Gives access to the files stored in one container by their archive path. SolumtintIO calls
 * mirror same-named methods of SolumtintIOPrivateImpl, which a derived class hands to the
 * protected constructor and impl() returns. Opening, closing and transactions are not declared
 * here; callers reach them through BaseIO.
 */
#pragma once

#include "io/slx/BaseIO.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace Hueloom {
namespace Solum {

class SolumtintIOPrivateImpl;

// A container that holds named files: the "files" table maps archive paths
// ("Project.xml", "Textures/12", ...) to their bytes.
class SolumtintIO : public BaseIO
{
public:
    ~SolumtintIO() override;

    // The size is a signed 32-bit count, so one call takes at most 2147483647 bytes, although
    // fileSize and readFile count in 64 bits.
    bool addFile(std::string &error, const std::string &path, const char *data, qint32 size);
    bool addFileFromDisk(std::string &error, const std::string &diskPath, const std::string &archivePath);
    bool removeFile(std::string &error, const std::string &path);
    bool updateFile(std::string &error, const std::string &path, const char *data, qint32 size);
    bool fileExists(const std::string &path) const;
    qint64 fileSize(const std::string &path) const;
    qint64 readFile(std::string &error, const std::string &path, char *buffer, qint64 capacity) const;
    // The whole stored file in one look-up.
    bool readWholeFile(std::string &error, const std::string &path, QByteArray &data) const;
    bool extractFile(std::string &error, const std::string &path, const std::string &folder) const;
    bool listFiles(std::string &error, std::vector<std::string> &list) const;
    bool extractAll(std::string &error, const std::string &folder) const;
    bool decryptToFile(std::string &error, const std::string &outputPath) const;
    bool encryptFromFile(std::string &error, const std::string &inputPath);

protected:
    // Protected, so a container is made only through a derived class.
    explicit SolumtintIO(SolumtintIOPrivateImpl *impl);

private:
    SolumtintIOPrivateImpl *impl() const;
};

} // namespace Solum
} // namespace Hueloom
