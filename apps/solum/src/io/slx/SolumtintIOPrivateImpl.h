/*
 * Works on the stored files of one container for SolumtintIO, whose stored-file calls have the
 * same signatures. The base class drives it through two overrides, create and checkSchema, while
 * findRow turns an archive path into a row id. It declares no fields of its own, so the state its
 * methods share sits in BaseIOPrivateImpl.
 */
#pragma once

#include "io/slx/BaseIOPrivateImpl.h"

#include <QByteArray>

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
    // The bool is the whole answer: with no error parameter, a failed look-up cannot be told from
    // a missing file here.
    bool fileExists(const std::string &path) const;
    qint64 fileSize(const std::string &path) const;
    qint64 readFile(std::string &error, const std::string &path, char *buffer, qint64 capacity) const;
    bool readWholeFile(std::string &error, const std::string &path, QByteArray &data) const;
    bool extractFile(std::string &error, const std::string &path, const std::string &folder) const;
    bool listFiles(std::string &error, std::vector<std::string> &list) const;
    bool extractAll(std::string &error, const std::string &folder) const;
    bool decryptToFile(std::string &error, const std::string &outputPath) const;
    bool encryptFromFile(std::string &error, const std::string &inputPath);

protected:
    // Gives two answers: the result, and separately whether a lock was met.
    bool checkSchema(bool readOnly, bool &locked) override;

private:
    // True with the stored file's row id when there is one; failed (with the
    // error) when the look-up itself went wrong.
    bool findRow(std::string &error, const std::string &path, qint64 &row, bool &failed) const;
};

} // namespace Solum
} // namespace Hueloom
