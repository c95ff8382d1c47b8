// The user-interface operations go to the installed face, or do nothing.
#include "platform/ui.h"

#include <gtest/gtest.h>

#include "platform/fake/recording_ui.h"

namespace {

// With no face installed, the two loads and both GetCtrlVal forms return a negative value and
// leave their out-arguments as they were. SetCtrlVal and MessagePopup return 0. The first
// assertion makes sure no face is already installed before any of this is checked.
TEST(UiOperations, WithoutAFaceNothingHappensAndLoadsFail) {
  ASSERT_EQ(InstalledUiFace(), nullptr);
  int value = 5;
  char text[4] = "abc";
  EXPECT_LT(LoadPanel(0, "dumper.uir", 1), 0);
  EXPECT_LT(LoadMenuBar(1, "dumper.uir", 2), 0);
  EXPECT_LT(GetCtrlVal(1, 2, &value), 0);
  // The text form takes the buffer size; after the failed read the buffer must still hold "abc".
  EXPECT_LT(GetCtrlVal(1, 2, text, sizeof text), 0);
  EXPECT_EQ(value, 5);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(SetCtrlVal(1, 2, 3), 0);
  EXPECT_EQ(MessagePopup("ERROR", "Invalid value"), 0);
  ProcessSystemEvents();
}

TEST(UiOperations, CallsReachTheInstalledFaceUntilItGoes) {
  {
    // Each RecordingUi installs itself while it lives and puts back the face it replaced when it
    // goes, so faces nest like a stack.
    RecordingUi outer;
    {
      RecordingUi inner;
      MessagePopup("ERROR", "Invalid value");
      ProcessSystemEvents();
      EXPECT_EQ(inner.popups().size(), 1u);
      EXPECT_EQ(inner.pumpCount(), 1);
    }
    // The inner face put the outer one back.
    const int panel = LoadPanel(0, "dumper.uir", 7);
    SetCtrlVal(panel, 3, 42);
    SetCtrlAttribute(panel, 3, ATTR_DIMMED, 1);
    // The outer face remembers the resource id each panel was loaded with, 7 here.
    EXPECT_EQ(outer.resourceOf(panel), 7);
    EXPECT_EQ(outer.intsWritten(panel, 3), std::vector<int>{42});
    EXPECT_TRUE(outer.isDimmed(panel, 3));
    EXPECT_TRUE(outer.popups().empty());
  }
  // Once both faces are gone, no face is installed.
  EXPECT_EQ(InstalledUiFace(), nullptr);
}

}  // namespace
