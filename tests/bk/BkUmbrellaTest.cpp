// The umbrella headers that hosts include compile together in one unit.

#include "Qo.h"
#include "Qods.h"
#include "Qod.h"
#include "Qodc.h"
#include "Qoc.h"
#include "Bk/Bk.h"

#include <gtest/gtest.h>

TEST(BkUmbrella, HeadersCompileTogether)
{
    Bk::BkArray<int> values;
    values.push_back(1);
    EXPECT_EQ(values.size(), 1u);
}
