#pragma once

#include "io/slx/BaseIOPrivateImpl.h"

#include <string>
#include <vector>

namespace Hueloom {
namespace Solum {

class SolumtintIOPrivateImpl : public BaseIOPrivateImpl
{
public:
    using BaseIOPrivateImpl::BaseIOPrivateImpl;

    bool create(std::string &error) override;

    bool addFile(std::string &error, const std::string &path, const char *data, qint32 size);
    bool addFileFromDisk(std::string &error, const std::string &diskPath, const std::string &archivePath);
    bool removeFile(std::string &error, const std::string &path);
    bool updateFile(std::string &error, const std::string &path, const char *data, qint32 size);
    bool fileExists(const std::string &path) const;
    qint64 fileSize(const std::string &path) const;
    qint64 readFile(std::string &error, const std::string &path, char *buffer, qint64 capacity) const;
    bool extractFile(std::string &error, const std::string &path, const std::string &folder) const;
    bool listFiles(std::string &error, std::vector<std::string> &list) const;
    bool extractAll(std::string &error, const std::string &folder) const;
    bool decryptToFile(std::string &error, const std::string &outputPath) const;
    bool encryptFromFile(std::string &error, const std::string &inputPath);

private:
    // The row id of the stored file, 0 when there is none; error is set when
    // the lookup itself fails.
    qint64 findRow(std::string &error, const std::string &path, bool &failed) const;
};

} // namespace Solum
} // namespace Hueloom
