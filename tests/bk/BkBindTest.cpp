/*
 * Binds a one-argument and a two-argument member function to a record through its address and
 * calls the results like plain functions, so the record has to outlive them.
 */
#include "Bk/BkBind.h"

#include <gtest/gtest.h>

using namespace Bk;

namespace {
struct Quadratic {
    double a;
    double value(const double* x) { return a * x[0] * x[0]; }
    void gradient(double* g, const double* x) { g[0] = 2.0 * a * x[0]; }
};
} // namespace

TEST(BkBind, BoundMembersCallTheHeldInstance)
{
    Quadratic q{3.0};
    bound_mem_fun_1_t<Quadratic, double, const double*> f = bind(&Quadratic::value, &q);
    bound_mem_fun_2_t<Quadratic, void, double*, const double*> df = bind(&Quadratic::gradient, &q);
    const double x = 2.0;
    double g = 0.0;
    // With a = 3 and x = 2, the value 3 * 2 * 2 and the slope 2 * 3 * 2 are both 12.
    EXPECT_DOUBLE_EQ(f(&x), 12.0);
    df(&g, &x);
    EXPECT_DOUBLE_EQ(g, 12.0);
    // Copies share the instance: a change of the record is seen by both.
    bound_mem_fun_1_t<Quadratic, double, const double*> copy = f;
    q.a = 1.0;
    EXPECT_DOUBLE_EQ(copy(&x), 4.0);
}
