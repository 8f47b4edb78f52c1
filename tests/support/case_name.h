#pragma once

#include <gtest/gtest.h>

#include <string>

namespace vesk::test {

// Names each case of a parameterized test after the name member of its parameter.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

} // namespace vesk::test
