/*
 * Checks the container that carries product identity, watch times and the extra field and file
 * items of a crash report. Most tests start from the same sample object and change it through its
 * setters, which return whether an item was accepted. Refused items are also looked for in the
 * captured log. Field items and file items are kept apart, and copies share nothing.
 */
#include "TestSupport.h"

#include "breakpad/Log.h"
#include "breakpad/MinidumpMetaData.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace CrashReporterTest;
using Oberline::Breakpad::MinidumpMetaData;

namespace {
MinidumpMetaData sample()
{
    return MinidumpMetaData("Hueloom", "2.2v3", "Linux", "2017-04-24T22:50:12");
}
} // namespace

TEST(MinidumpMetaData, HoldsIdentityAndTheWatchTimes)
{
    // The clock is read on both sides of construction, so the times taken by the object must lie
    // between the two readings. Equality is allowed because the readings often fall within the
    // same second.
    const std::time_t before = std::time(nullptr);
    MinidumpMetaData metadata = sample();
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(metadata.productName(), "Hueloom");
    EXPECT_EQ(metadata.productVersion(), "2.2v3");
    EXPECT_EQ(metadata.targetOS(), "Linux");
    EXPECT_EQ(metadata.buildDateTime(), "2017-04-24T22:50:12");
    EXPECT_GE(metadata.startTime(), before);
    EXPECT_LE(metadata.stopTime(), after);
    EXPECT_GE(metadata.stopTime(), metadata.startTime());
    EXPECT_TRUE(metadata.fieldMetaData().empty());
    EXPECT_TRUE(metadata.fileMetaData().empty());

    const MinidumpMetaData::Time start = metadata.startTime();
    // Moves only the stop time and returns the value it stored; the start time has to stay put.
    const MinidumpMetaData::Time stop = metadata.updateStopTime();
    EXPECT_EQ(metadata.startTime(), start);
    EXPECT_EQ(metadata.stopTime(), stop);
    EXPECT_GE(stop, start);
}

TEST(MinidumpMetaData, ReservedNamesAreRefusedWithAWarning)
{
    // A fresh object and a fresh log per name keep each count at exactly one and stop an accepted
    // item from hiding behind an earlier one.
    for (const std::string &name : MinidumpMetaData::reservedNames()) {
        SCOPED_TRACE(name);
        MinidumpMetaData metadata = sample();
        CapturedLog log;
        EXPECT_FALSE(metadata.setFieldMetaDataItem(name, "x"));
        EXPECT_FALSE(metadata.setFileMetaDataItem(name, "/tmp/x"));
        EXPECT_TRUE(metadata.fieldMetaData().empty());
        EXPECT_TRUE(metadata.fileMetaData().empty());
        // Matching from the closing bracket of the header leaves out the time stamp but still ties
        // the text to the start of the message.
        EXPECT_EQ(log.count("] WARNING: MinidumpMetaData::setFieldMetaDataItem() called with reserved name '" + name
                            + "'.\n"),
                  1);
        EXPECT_EQ(
            log.count("] WARNING: MinidumpMetaData::setFileMetaDataItem() called with reserved name '" + name + "'.\n"),
            1);
    }
    // Pins the size of the list, so adding or removing a reserved name means changing this number
    // too.
    EXPECT_EQ(MinidumpMetaData::reservedNames().size(), 8u);
    EXPECT_TRUE(MinidumpMetaData::isReservedName("ObStopTime"));
    EXPECT_TRUE(MinidumpMetaData::isReservedName("minidump-file"));
}

TEST(MinidumpMetaData, RefusalIsSilentBelowWarningButStillFalse)
{
    MinidumpMetaData metadata = sample();
    CapturedLog log;
    // With the threshold at Error the warning is not written, yet the return value must still tell
    // the caller that the item was refused.
    Oberline::Log::setLevel(Oberline::Log::Error, false);
    EXPECT_FALSE(metadata.setFieldMetaDataItem("ObStopTime", "x"));
    EXPECT_EQ(log.text(), "");
}

TEST(MinidumpMetaData, ItemsAreStoredByExactName)
{
    MinidumpMetaData metadata = sample();
    // The reserved spelling is "ObStopTime"; names are compared with case, so this one is
    // accepted.
    EXPECT_TRUE(metadata.setFieldMetaDataItem("obstoptime", "lower case is not reserved"));
    EXPECT_TRUE(metadata.setFieldMetaDataItem("Email", "first"));
    // Setting a name again succeeds and replaces the value, leaving one entry.
    EXPECT_TRUE(metadata.setFieldMetaDataItem("Email", "second"));
    EXPECT_TRUE(metadata.setFieldMetaDataItem("Empty", ""));
    // The same name may exist as a field and as a file, because the two collections are separate.
    // Removing the field further down must leave the file alone.
    EXPECT_TRUE(metadata.setFileMetaDataItem("Email", "/tmp/mail.txt"));
    // An empty path is stored like any other value; setting an item does not look at the file.
    EXPECT_TRUE(metadata.setFileMetaDataItem("NoPath", ""));

    const MinidumpMetaData::Items fields
        = {{"Email", "second"}, {"Empty", ""}, {"obstoptime", "lower case is not reserved"}};
    const MinidumpMetaData::Items files = {{"Email", "/tmp/mail.txt"}, {"NoPath", ""}};
    EXPECT_EQ(metadata.fieldMetaData(), fields);
    EXPECT_EQ(metadata.fileMetaData(), files);

    metadata.removeFieldMetaDataItem("Email");
    EXPECT_EQ(metadata.fieldMetaData().count("Email"), 0u);
    EXPECT_EQ(metadata.fileMetaData().count("Email"), 1u);
}

TEST(MinidumpMetaData, CopiesAreIndependent)
{
    MinidumpMetaData original = sample();
    original.setFieldMetaDataItem("a", "1");
    // The copy is taken after "a" was set, so it starts with "1". Changing it and adding a file
    // must not show in the original.
    MinidumpMetaData copy = original;
    copy.setFieldMetaDataItem("a", "2");
    copy.setFileMetaDataItem("f", "/x");
    EXPECT_EQ(original.fieldMetaData().at("a"), "1");
    EXPECT_TRUE(original.fileMetaData().empty());
    EXPECT_EQ(copy.fieldMetaData().at("a"), "2");
}
