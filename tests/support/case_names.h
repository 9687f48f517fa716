#pragma once
// Names of parameterised cases: each case carries a `name` made of [A-Za-z0-9_], so that a case reads
// as Suite/Test/Name in ctest and `ctest -R` selects it by that name on every run.
#include <gtest/gtest.h>

#include <string>

namespace vantor::test {

struct ByName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace vantor::test
