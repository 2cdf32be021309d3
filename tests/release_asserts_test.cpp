// Built with NDEBUG defined, as a Release build is: the model checks and the
// token lookup's check must hold all the same.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "emit/tolv.h"

namespace {

#ifndef NDEBUG
#error "this test must be built with NDEBUG defined"
#endif

TEST(ReleaseBuildDeathTest, TokenLookupStillAsserts) {
  EXPECT_DEATH(tolv::toString(static_cast<tolv::CppGenerationConstants>(30)), "false");
}

TEST(ReleaseBuild, DriverStillCarriesItsModelChecks) {
  std::ifstream in(DRIVER_RELEASE_PATH, std::ios::binary);
  ASSERT_TRUE(in.is_open());
  const std::string binary((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* check : {"update_view.lookupParameter(indexParamName) == &INT_TYPE",
                            "update_view.lookupParameter(offsetParamName) == &FLOAT_TYPE",
                            "paramTypes[0] == &INT_TYPE", "paramTypes[1] == &FLOAT_TYPE"}) {
    EXPECT_NE(std::string::npos, binary.find(check)) << "assertion compiled out: " << check;
  }
}

}  // namespace
