/*
 * Loads two lookup tables from the library's resources on first request and hands out references
 * that stay valid until process exit; a missing or wrongly sized resource throws
 * std::runtime_error.
 */
#include "gl/SMAATables.h"

#include <QFile>

#include <stdexcept>

namespace Oberline {
namespace Zel {

namespace {

std::vector<std::uint8_t> readTable(const char *path, size_t size)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing built-in table ") + path);
    const QByteArray bytes = file.readAll();
    // A short table would be read past its end by the upload.
    if (size_t(bytes.size()) != size)
        throw std::runtime_error(std::string("built-in table of the wrong size ") + path);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

const std::vector<std::uint8_t> &smaaAreaTable()
{
    // The static is filled once, even with several threads asking. If readTable() throws, it stays
    // unset and the next call tries again. The size here is 160 * 560 * 2 = 179200 bytes.
    static const std::vector<std::uint8_t> table
        = readTable(":/SMAA/area-160x560-rg8.bin", size_t(SMAAAreaTableWidth * SMAAAreaTableHeight * 2));
    return table;
}

const std::vector<std::uint8_t> &smaaSearchTable()
{
    static const std::vector<std::uint8_t> table
        = readTable(":/SMAA/search-64x16-r8.bin", size_t(SMAASearchTableWidth * SMAASearchTableHeight));
    return table;
}

} // namespace Zel
} // namespace Oberline
