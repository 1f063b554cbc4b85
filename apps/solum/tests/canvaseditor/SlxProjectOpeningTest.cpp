// Opening a canvas item's 3D project for editing.
#include "SlxItemFixture.h"

#include "ui/slx/controller/ProjectController.h"

#include <memory>

using namespace SlxTest;
using Hueloom::Solum::UI::ProjectController;

namespace {

// Gives the test a sheet named Card with one 3D item on it, and that item's state in the sheet's
// working variation.
class SlxProjectOpeningFixture : public SlxItemFixture
{
protected:
    void SetUp() override
    {
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        SlxItemFixture::SetUp();
        card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
        item = addSlxItem(card);
        state = stateOf(card->workingVariation(), item);
    }
    void TearDown() override
    {
        // The controller was handed the state as a raw pointer, so it goes before the references
        // to the state, the item and the sheet are dropped.
        controller.reset();
        state = nullptr;
        item = nullptr;
        card = nullptr;
        SlxItemFixture::TearDown();
    }

    SheetItemSP card;
    SlxItemSP item;
    SlxItemStateSP state;
    std::unique_ptr<ProjectController> controller;
};

} // namespace

TEST_F(SlxProjectOpeningFixture, TheWorkingLookTakesTheLookTheItemShows)
{
    ASSERT_TRUE(state);
    state->looks()->setVariantIndex(1);
    const LookSP shown = state->getSolumLook();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->name(), QStringLiteral("Look 2"));
    // A part and a light are both altered on the item's look, so the two hashes differ before
    // anything is opened and the match further down has to come from opening the project.
    shown->partStates().first()->setEnabled(false);
    shown->lightStates().first()->setIntensity(0.25f);
    const LookSP working = slx->workingLook();
    ASSERT_NE(working->hash(), shown->hash());

    // Without an item the working look stays as it was.
    const auto before = working->hash();
    controller = std::make_unique<ProjectController>();
    ASSERT_TRUE(controller->openProject(slx, nullptr, nullptr));
    EXPECT_EQ(working->hash(), before);
    // The first controller is gone before a second one opens the same project.
    controller.reset();

    controller = std::make_unique<ProjectController>();
    ASSERT_TRUE(controller->openProject(slx, state.data(), nullptr));
    EXPECT_EQ(controller->itemState(), state.data());
    // The working look remains the same object and only its content is replaced, so the pointer
    // taken earlier can be used for the checks below.
    EXPECT_EQ(slx->workingLook(), working);
    EXPECT_EQ(working->hash(), shown->hash());
    EXPECT_FALSE(working->partStates().first()->isEnabled());
    EXPECT_FLOAT_EQ(working->lightStates().first()->intensity(), 0.25f);
    // Copies: editing the working look leaves the item's look alone.
    EXPECT_NE(working->partStates().first(), shown->partStates().first());
    // Switches the part on again on one side only; a shared part state would switch it on in the
    // item's look too.
    working->partStates().first()->setEnabled(true);
    EXPECT_FALSE(shown->partStates().first()->isEnabled());
}
