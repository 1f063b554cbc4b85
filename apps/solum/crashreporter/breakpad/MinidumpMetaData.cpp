/*
 * Keeps the descriptive data of one crash report: fixed product texts, a start and a stop time in
 * seconds, and two maps of named fields and files. Both setters check the name against one
 * reserved list before they store anything, so a reserved name never reaches either map. Both
 * times begin at construction, and updateStopTime() moves the stop time on.
 */
#include "MinidumpMetaData.h"

#include "Log.h"

#include <algorithm>
#include <ctime>

namespace Oberline {
namespace Breakpad {

namespace {
MinidumpMetaData::Time now()
{
    return static_cast<MinidumpMetaData::Time>(std::time(nullptr));
}
} // namespace

MinidumpMetaData::MinidumpMetaData(const std::string &productName, const std::string &productVersion,
                                   const std::string &targetOS, const std::string &buildDateTime)
    : m_productName(productName)
    , m_productVersion(productVersion)
    , m_targetOS(targetOS)
    , m_buildDateTime(buildDateTime)
    , m_startTime(now())
    , m_stopTime(now())
{
}

MinidumpMetaData::Time MinidumpMetaData::updateStopTime()
{
    m_stopTime = now();
    return m_stopTime;
}

bool MinidumpMetaData::setFieldMetaDataItem(const std::string &name, const std::string &value)
{
    if (isReservedName(name)) {
        OBERLINE_LOG(Log::Warning,
                     "WARNING: MinidumpMetaData::setFieldMetaDataItem() called with reserved name '" << name << "'.");
        return false;
    }
    // A second call with the same name replaces the earlier value.
    m_fields[name] = value;
    return true;
}

bool MinidumpMetaData::setFileMetaDataItem(const std::string &name, const std::string &path)
{
    if (isReservedName(name)) {
        OBERLINE_LOG(Log::Warning,
                     "WARNING: MinidumpMetaData::setFileMetaDataItem() called with reserved name '" << name << "'.");
        return false;
    }
    m_files[name] = path;
    return true;
}

void MinidumpMetaData::removeFieldMetaDataItem(const std::string &name)
{
    // Erasing a name that was never set does nothing.
    m_fields.erase(name);
}

void MinidumpMetaData::removeFileMetaDataItem(const std::string &name)
{
    m_files.erase(name);
}

const std::vector<std::string> &MinidumpMetaData::reservedNames()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const std::vector<std::string> names
        = {"ObProductName", "ObProductVersion", "ObTargetOS",      "ObBuildDateTime",
           "ObStartTime",   "ObStopTime",       "BreakpadVersion", "minidump-file"};
    return names;
}

// The match is exact and case-sensitive: "ObStartTime" is reserved, "obstarttime" is not.
bool MinidumpMetaData::isReservedName(const std::string &name)
{
    const std::vector<std::string> &names = reservedNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace Breakpad
} // namespace Oberline
