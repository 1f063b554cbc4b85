#include "SystemInfo.h"
#include "FileSystem.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Oberline::Base;

namespace {
// Sets a variable for one scope and puts the old state back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const char *value)
        : m_name(name)
    {
        if (const char *old = std::getenv(name)) {
            m_hadValue = true;
            m_old = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_hadValue)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_hadValue = false;
    std::string m_old;
};
} // namespace

TEST(SystemInfoTest, EnvironmentValues)
{
    std::string value = "untouched";
    {
        ScopedEnvironment unset("OBERLINE_TEST_VARIABLE", nullptr);
        EXPECT_FALSE(GetEnvironmentValue("OBERLINE_TEST_VARIABLE", value));
        EXPECT_EQ(value, "untouched");
    }
    {
        ScopedEnvironment set("OBERLINE_TEST_VARIABLE", "some value");
        EXPECT_TRUE(GetEnvironmentValue("OBERLINE_TEST_VARIABLE", value));
        EXPECT_EQ(value, "some value");
    }
    {
        ScopedEnvironment empty("OBERLINE_TEST_VARIABLE", "");
        EXPECT_TRUE(GetEnvironmentValue("OBERLINE_TEST_VARIABLE", value));
        EXPECT_EQ(value, "");
    }
    value = "untouched";
    EXPECT_FALSE(GetEnvironmentValue("", value));
    EXPECT_FALSE(GetEnvironmentValue("A=B", value));
    EXPECT_EQ(value, "untouched");
}

TEST(SystemInfoTest, ErrorTexts)
{
    EXPECT_EQ(GetErrnoText(ENOENT), std::strerror(ENOENT));
    EXPECT_EQ(GetErrnoText(987654), "Unknown");
    EXPECT_EQ(GetErrnoText(-1), "Unknown");

    errno = EACCES;
    EXPECT_EQ(GetLastErrorText(), std::strerror(EACCES));
    errno = 987654;
    EXPECT_EQ(GetLastErrorText(), "(unknown)");
}

TEST(SystemInfoTest, Folders)
{
    const std::string programFiles = GetProgramFilesPath();
    EXPECT_EQ(programFiles, IsDirectory("/opt") ? "/opt" : "/opt/");
    EXPECT_EQ(GetProgramFilesPath(), programFiles);
    EXPECT_EQ(GetNativeProgramFilesPath(), programFiles);
    EXPECT_EQ(GetProgramFilesX86Path(), programFiles);

    {
        ScopedEnvironment dirs("XDG_DATA_DIRS", "relative/share::/srv/share:/usr/share");
        EXPECT_EQ(GetProgramDataPath(), "/srv/share");
    }
    {
        ScopedEnvironment dirs("XDG_DATA_DIRS", nullptr);
        EXPECT_EQ(GetProgramDataPath(), "/usr/local/share/");
    }
    {
        ScopedEnvironment dirs("XDG_DATA_DIRS", "::");
        EXPECT_EQ(GetProgramDataPath(), "/usr/local/share/");
    }

    {
        ScopedEnvironment home("HOME", "/somewhere/home");
        EXPECT_EQ(GetHomePath(), "/somewhere/home");
    }
    {
        ScopedEnvironment home("HOME", nullptr);
        const passwd *entry = getpwuid(geteuid());
        EXPECT_EQ(GetHomePath(), entry && entry->pw_dir ? entry->pw_dir : "");
    }
}

TEST(SystemInfoTest, UserProcessAndMachine)
{
    const passwd *entry = getpwuid(geteuid());
    EXPECT_EQ(GetCurrentUserName(), entry && entry->pw_name ? entry->pw_name : "");
    EXPECT_EQ(GetCurrentProcessIdentifier(), static_cast<int32_t>(getpid()));

    EXPECT_FALSE(IsWindowsXP());
    EXPECT_FALSE(IsWindowsVistaOrLater());
    utsname info{};
    ASSERT_EQ(uname(&info), 0);
    EXPECT_EQ(IsNative64Bit(), std::strcmp(info.machine, "x86_64") == 0);
}
