#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Oberline {
namespace Breakpad {

// What travels with a minidump: the crashed product, the time span the
// reporter watched it, and named text fields and files. A plain value.
class MinidumpMetaData
{
public:
    using Time = int64_t;
    using Items = std::map<std::string, std::string>;

    MinidumpMetaData(const std::string &productName, const std::string &productVersion, const std::string &targetOS,
                     const std::string &buildDateTime);
    MinidumpMetaData(const MinidumpMetaData &other) = default;
    MinidumpMetaData &operator=(const MinidumpMetaData &other) = default;

    const std::string &productName() const { return m_productName; }
    const std::string &productVersion() const { return m_productVersion; }
    const std::string &targetOS() const { return m_targetOS; }
    const std::string &buildDateTime() const { return m_buildDateTime; }
    Time startTime() const { return m_startTime; }
    Time stopTime() const { return m_stopTime; }

    Time updateStopTime();

    // False, with a warning, for a reserved name; nothing is stored then.
    bool setFieldMetaDataItem(const std::string &name, const std::string &value);
    bool setFileMetaDataItem(const std::string &name, const std::string &path);
    // For a form whose input the user has cleared again.
    void removeFieldMetaDataItem(const std::string &name);
    void removeFileMetaDataItem(const std::string &name);

    const Items &fieldMetaData() const { return m_fields; }
    const Items &fileMetaData() const { return m_files; }

    // Names the upload fills in itself.
    static const std::vector<std::string> &reservedNames();
    static bool isReservedName(const std::string &name);

private:
    std::string m_productName;
    std::string m_productVersion;
    std::string m_targetOS;
    std::string m_buildDateTime;
    Time m_startTime;
    Time m_stopTime;
    Items m_fields;
    Items m_files;
};

} // namespace Breakpad
} // namespace Oberline
