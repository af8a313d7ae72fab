// The window tests run under the application style that the program installs at its start.
#include <gtest/gtest.h>

#include "ui/drop_down_list.h"

namespace {

class ProgramStyle : public ::testing::Environment {
 public:
  void SetUp() override { ledcard::ui::UseListPopupStyle(); }
};

::testing::Environment* const kProgramStyle = ::testing::AddGlobalTestEnvironment(new ProgramStyle);

}  // namespace
