/*
 * Covers the lookup of plans by name in the process-wide registry and the text generation that
 * registering triggers. Plans stay registered after a test ends, so each test uses a name of its
 * own to keep the results independent of order.
 */
#include "gl/InstanceDataRegistry.h"

#include "MessageCapture.h"
#include "gl/InstanceDataPlan.h"

#include <gtest/gtest.h>

using Oberline::Zel::InstanceDataPlan;
using Oberline::Zel::InstanceDataRegistry;

TEST(InstanceDataRegistry, RegistrationGeneratesThePlanTexts)
{
    auto *plan = new InstanceDataPlan(QStringLiteral("Zel Test Plan"));
    // Before registration both texts are empty, which shows that the text compared below was
    // produced by registerPlan().
    EXPECT_TRUE(plan->glslh().isEmpty());
    EXPECT_TRUE(plan->glslc().isEmpty());

    InstanceDataRegistry::Instance().registerPlan(plan);
    ASSERT_EQ(InstanceDataRegistry::Instance().getPlan(QStringLiteral("Zel Test Plan")), plan);
    // Blanks become underscores in the array-size define only.
    EXPECT_EQ(plan->glslh().toStdString(), "#ifndef ZEL_INSTANCEDATAPLAN_Zel Test Plan_GLSLH\n"
                                           "#define ZEL_INSTANCEDATAPLAN_Zel Test Plan_GLSLH\n"
                                           "#define ZEL_TEST_PLAN_ARRAY_SIZE 150\n"
                                           "#endif // ZEL_INSTANCEDATAPLAN_Zel Test Plan_GLSLH\n");
    // A plan without members gets neither a struct nor a uniform block, just the version line and
    // the utility include.
    EXPECT_EQ(plan->glslc().toStdString(), "#version 150\n\n#include \"ZelUtilities.glslh\"\n\n\n");
}

TEST(InstanceDataRegistry, UnknownPlansAreNullWithAWarning)
{
    MessageCapture log;
    EXPECT_EQ(InstanceDataRegistry::Instance().getPlan(QStringLiteral("ZelTestMissing")), nullptr);
    ASSERT_EQ(log.messages().size(), 1) << log.dump().toStdString();
    EXPECT_EQ(log.messages()[0].type, QtWarningMsg);
    // The source line number sits between the two compared pieces, so the test survives edits that
    // move the warning within its file.
    EXPECT_TRUE(log.messages()[0].text.startsWith(QStringLiteral("[InstanceDataRegistry.cpp:")));
    EXPECT_TRUE(log.messages()[0].text.endsWith(QStringLiteral(
        "] InstanceDataRegistry::getPlan() : Specified instanceData plan does not exist : ZelTestMissing")))
        << log.dump().toStdString();
    // Every lookup of a missing plan is reported, not just the first.
    EXPECT_EQ(InstanceDataRegistry::Instance().getPlan(QStringLiteral("ZelTestMissing")), nullptr);
    EXPECT_EQ(log.messages().size(), 2) << log.dump().toStdString();
}

TEST(InstanceDataRegistry, ANewPlanUnderAUsedNameReplacesItAndTheOldOneStaysAlive)
{
    auto *first = new InstanceDataPlan(QStringLiteral("ZelTestReplaced"));
    auto *second = new InstanceDataPlan(QStringLiteral("ZelTestReplaced"));
    InstanceDataRegistry::Instance().registerPlan(first);
    InstanceDataRegistry::Instance().registerPlan(second);
    EXPECT_EQ(InstanceDataRegistry::Instance().getPlan(QStringLiteral("ZelTestReplaced")), second);
    // Whoever still points to the first plan may keep reading it.
    EXPECT_EQ(first->name().toStdString(), "ZelTestReplaced");
    // Both plans have the same name and no members, so their texts must be equal; reading the
    // first one also shows that replacing it did not destroy it.
    EXPECT_EQ(first->glslh(), second->glslh());
}
