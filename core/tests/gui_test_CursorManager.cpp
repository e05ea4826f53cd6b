// The cursor manager's owner lock, busy cursor and cursor-event gate.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/utils.h>

#include "core/CursorManager.h"
#include "testsupport/Driver.h"

namespace {
int ownerA, ownerB;

// Destroys a frame and waits until the toolkit has deleted it.
void destroyFrame(wxFrame* frame)
{
    frame->Destroy();
    velloro::test::waitUntil([frame] { return !wxTheApp->IsScheduledForDestruction(frame); }, 10000,
                             "the frame is deleted");
}

class CursorManagerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        while (wxIsBusy())
            wxEndBusyCursor();
        manager->restore();
    }
    CursorManager* manager = &CursorManager::instance();
};

bool cursorEventPasses()
{
    wxSetCursorEvent event;
    return GlobalEventCatcher::dispatchGlobal(event, nullptr);
}
}  // namespace

TEST_F(CursorManagerTest, AnOwnerLocksOutEveryoneElseUntilRestore)
{
    EXPECT_FALSE(manager->isLocked());
    EXPECT_TRUE(cursorEventPasses());
    manager->setSizeWECursor(nullptr, &ownerA);
    EXPECT_TRUE(manager->isLocked());
    EXPECT_FALSE(cursorEventPasses());  // windows under the mouse cannot replace the shape

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "c");
    manager->setHandCursor(frame, &ownerB);  // another owner: ignored
    manager->setHandCursor(frame, nullptr);  // no owner: ignored too
    EXPECT_FALSE(frame->GetCursor().IsOk());
    EXPECT_EQ(manager->lastWindow(), nullptr);
    manager->setSizeNSCursor(nullptr, &ownerA);  // the owner itself may change it
    EXPECT_TRUE(manager->isLocked());

    manager->restore();  // anyone may restore
    EXPECT_FALSE(manager->isLocked());
    EXPECT_TRUE(cursorEventPasses());
    destroyFrame(frame);
}

TEST_F(CursorManagerTest, WithoutOwnerTheWindowGetsTheCursorAndNothingLocks)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "c");
    manager->setIBeamCursor(frame, nullptr);
    EXPECT_FALSE(manager->isLocked());
    EXPECT_TRUE(frame->GetCursor().IsOk());
    EXPECT_EQ(manager->lastWindow(), frame);
    manager->restore();
    EXPECT_FALSE(frame->GetCursor().IsOk());  // back to the window's default

    // A destroyed window is forgotten, so restore never touches it.
    manager->setArrowCursor(frame, nullptr);
    destroyFrame(frame);
    EXPECT_EQ(manager->lastWindow(), nullptr);
    manager->restore();
}

TEST_F(CursorManagerTest, BusyCursorIsLockedAndEndedByRestore)
{
    manager->beginBusy(nullptr, &ownerA);
    EXPECT_TRUE(wxIsBusy());
    EXPECT_TRUE(manager->isLocked());
    manager->beginBusy(nullptr, &ownerB);  // refused
    manager->restore();
    EXPECT_FALSE(wxIsBusy());
    EXPECT_FALSE(manager->isLocked());
    manager->restore();  // no busy cursor left to end
    EXPECT_FALSE(wxIsBusy());

    manager->beginBusy(nullptr, &ownerA);
    manager->beginBusy(nullptr, &ownerA);  // nested: one restore leaves the hourglass up
    manager->restore();
    EXPECT_TRUE(wxIsBusy());
}
