// The start of every drawing test: a fresh test double, the viewer's start-up steps and the
// graphics board in mode 4 with a cleared screen.
#pragma once

#include <gtest/gtest.h>

#include "common/program-identity.h"
#include "common/view-state.h"
#include "display/display-modes.h"
#include "platform/test-double.h"

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestDouble();
    TestDouble.ExecutablePath = "/bin/PICTOR.EXE";
    InitDisplay();
    StartProgramIdentity();
    ResetViewState();
    SetMode(4);
    ClearScreen();
  }
};
