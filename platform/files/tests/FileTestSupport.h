// What the file layer's tests share: the temporary tree of TempFileTree.h as a test fixture.
#pragma once

#include "platform/carbon/Endian.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/testing/TempFileTree.h"

namespace filetest {

class TempTree : public ::testing::Test, protected TempFileTree {
protected:
    void SetUp() override { makeTree("nelv-files"); }
    void TearDown() override { removeTree(); }
};

} // namespace filetest
