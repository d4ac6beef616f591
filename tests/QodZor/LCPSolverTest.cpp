#include "LCPSolver.h"
#include "../../QodZor/src/LCPSolverInternal.h"
#include "LCPTestSystems.h"
#include "QoMemoryPool.h"
#include "QoMessage.h"
#include "QodsParameters.h"
#include "bvbCholRRT.h"
#include "vbChol.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const double kInf = DBL_MAX;

// A factorised tiled matrix set directly from a dense symmetric matrix.
struct DenseProblem {
    StdMemoryAllocator memory;
    bvbCholRRT A;
    int n;
    explicit DenseProblem(const std::vector<double>& a, int size) : n(size)
    {
        A.memory_handler = &memory;
        A.allocate(n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j <= i; ++j) {
                A.setElement(i, j, a[(size_t)i * n + j]);
            }
        }
        A.factorize();
    }
    ~DenseProblem() { A.destroy(); }
};

// Independent check of a boxed LCP solution: the bounds, and for each index state the
// sign of w = A x - b within the tolerance (discarded rows take any w).
void expectComplementary(const std::vector<double>& a, int n, const double* x, const double* b, const double* lo,
                         const double* hi, const int* index, double tol)
{
    for (int i = 0; i < n; ++i) {
        double w = -b[i];
        for (int j = 0; j < n; ++j) {
            w += a[(size_t)i * n + j] * x[j];
        }
        EXPECT_GE(x[i], lo[i] - tol) << "row " << i;
        EXPECT_LE(x[i], hi[i] + tol) << "row " << i;
        switch (index[i]) {
        case free_variable: EXPECT_NEAR(w, 0.0, tol) << "row " << i; break;
        case tight_lower: EXPECT_GE(w, -tol) << "row " << i; break;
        case tight_upper: EXPECT_LE(w, tol) << "row " << i; break;
        case discard | set_zero: EXPECT_EQ(x[i], 0.0) << "row " << i; break;
        default: ADD_FAILURE() << "row " << i << " in state " << index[i];
        }
    }
}

QodsLCPSolverParameters defaults()
{
    QodsParameters p;
    return p.lcp_parameters;
}

TEST(CycleDetectLcpSolver, UnboundedRowsSolveTheLinearSystemInOneIteration)
{
    std::mt19937 rng(1);
    TestRowStore s(4, 5, 12, rng);
    buildChain(s, 4, 3, rng, 0.3);
    const int n = s.rows();
    const std::vector<double> a = s.dense();
    DenseProblem p(a, n);
    std::vector<double> x(n), b(n), lo(n, -kInf), hi(n, kInf);
    std::vector<int> index(n, tight_lower);
    for (int i = 0; i < n; ++i) {
        b[i] = std::sin(i + 1.0);
    }
    QodsLCPSolverParameters params = defaults();
    EXPECT_EQ(cycle_detect_lcp_solver(&p.A, x.data(), b.data(), lo.data(), hi.data(), index.data(), &params, nullptr,
                                      nullptr),
              1);
    expectComplementary(a, n, x.data(), b.data(), lo.data(), hi.data(), index.data(), 1e-10);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(index[i], free_variable);
    }
}

TEST(CycleDetectLcpSolver, ZeroBoxRowIsDiscardedAndHeldAtZero)
{
    // An empty box, and one narrower than the tolerance on both sides, are the same
    // row: excluded from the pivoting, held at 0, the other row solved without it.
    const struct {
        double lo, hi;
    } boxes[] = {{0, 0}, {-1e-4, 1e-4}, {0, 1e-4}};
    const std::vector<double> a = {2, 0.5, 0.5, 1};
    DenseProblem p(a, 2);
    for (const auto& box : boxes) {
        double b[2] = {1, 3}, lo[2] = {box.lo, -kInf}, hi[2] = {box.hi, kInf}, x[2] = {5, 5};
        int index[2];
        QodsLCPSolverParameters params = defaults();
        EXPECT_GT(cycle_detect_lcp_solver(&p.A, x, b, lo, hi, index, &params, nullptr, nullptr), 0) << box.hi;
        EXPECT_EQ(index[0], 48) << box.hi;
        EXPECT_EQ(index[0], discard | set_zero);
        EXPECT_EQ(x[0], 0.0) << box.hi;
        EXPECT_NEAR(x[1], 3.0, 1e-12) << box.hi;
        EXPECT_EQ(index[1], free_variable);
    }
}

TEST(CycleDetectLcpSolver, WarmStartFromTheSolutionConvergesAtOnce)
{
    std::mt19937 rng(5);
    TestRowStore s(6, 7, 18, rng);
    buildChain(s, 6, 3, rng, 0.2);
    const int n = s.rows();
    const std::vector<double> a = s.dense();
    DenseProblem p(a, n);
    std::vector<double> x(n), b(n), lo(n), hi(n);
    std::vector<int> index(n);
    for (int i = 0; i < n; ++i) {
        b[i] = 2 * std::cos(3.0 * i);
        lo[i] = i % 3 == 0 ? 0 : -0.3;
        hi[i] = i % 3 == 0 ? kInf : 0.3;
    }
    QodsLCPSolverParameters params = defaults();
    const int cold = cycle_detect_lcp_solver(&p.A, x.data(), b.data(), lo.data(), hi.data(), index.data(), &params,
                                             nullptr, nullptr);
    ASSERT_GT(cold, 1);
    params.warm_start = 1;
    const std::vector<int> solved = index;
    EXPECT_EQ(cycle_detect_lcp_solver(&p.A, x.data(), b.data(), lo.data(), hi.data(), index.data(), &params, nullptr,
                                      nullptr),
              1);
    EXPECT_EQ(index, solved);
    expectComplementary(a, n, x.data(), b.data(), lo.data(), hi.data(), index.data(), params.tolerance);
}

TEST(CycleDetectLcpSolver, ZeroIterationsReturnTheUnconstrainedSolution)
{
    const std::vector<double> a = {4, 1, 1, 3};
    DenseProblem p(a, 2);
    double b[2] = {1, 2}, lo[2] = {0, 0}, hi[2] = {0.01, 0.01}, x[2];
    int index[2] = {4, 4};
    QodsLCPSolverParameters params = defaults();
    params.max_iterations = 0;
    EXPECT_EQ(cycle_detect_lcp_solver(&p.A, x, b, lo, hi, index, &params, nullptr, nullptr), 0);
    EXPECT_NEAR(x[0], 1.0 / 11, 1e-12);
    EXPECT_NEAR(x[1], 7.0 / 11, 1e-12);
    EXPECT_EQ(index[0], free_variable);
}

std::string fatalText;
int fatalLevel;
void returningFatalHandler(int level, const char* format, va_list arguments)
{
    char buffer[256];
    vsnprintf(buffer, sizeof buffer, format, arguments);
    fatalText = buffer;
    fatalLevel = level;
}

TEST(CycleDetectLcpSolver, NegativeIterationLimitIsReportedAndNothingIsSolved)
{
    const std::vector<double> a = {2};
    DenseProblem p(a, 1);
    double b[1] = {1}, lo[1] = {0}, hi[1] = {kInf}, x[1];
    int index[1];
    QodsLCPSolverParameters params = defaults();
    params.max_iterations = -1;
    QoHandler previous = QoSetFatalErrorHandler(returningFatalHandler);
    fflush(stdout);
    const int result = cycle_detect_lcp_solver(&p.A, x, b, lo, hi, index, &params, nullptr, nullptr);
    QoSetFatalErrorHandler(previous);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fatalLevel, 12);
    EXPECT_EQ(fatalText, "lcp_simple_hash_table: error in size: current item: 0 size = 1\n");
}

// Two small problems on which block pivoting visits an index set twice.
TEST(CycleDetectLcpSolver, BlockModeCycleFallsBackToSinglePivots)
{
    {
        const std::vector<double> a = {
            2.5717504275630128,  0.35663551571028279,   -1.9533022084819143,   2.0019467017434982,
            0.35663551571028279, 1.5462400833347607,    -0.038699830891336162, 0.77510161093587138,
            -1.953302208481914,  -0.038699830891336162, 2.0251182828410359,    -2.2550098773981397,
            2.0019467017434982,  0.7751016109358716,    -2.2550098773981397,   3.461965161254914};
        double b[4] = {1.1645867050194205, 2.8299821226131421, 2.0749672460070157, -2.3387718826160446};
        double lo[4] = {-0.55220087938935203, 0, 0, -0.30980693220383104};
        double hi[4] = {0.83032274062359201, kInf, kInf, 0.15037804555441658};
        double x[4];
        int index[4];
        DenseProblem p(a, 4);
        QodsLCPSolverParameters params = defaults();
        params.max_block_iterations = 1000;
        params.cycle_detection = 0;
        EXPECT_EQ(cycle_detect_lcp_solver(&p.A, x, b, lo, hi, index, &params, nullptr, nullptr),
                  -params.max_iterations);
        params.cycle_detection = 1;
        EXPECT_GT(cycle_detect_lcp_solver(&p.A, x, b, lo, hi, index, &params, nullptr, nullptr), 0);
        expectComplementary(a, 4, x, b, lo, hi, index, params.tolerance);
    }
    {
        // Block pivoting cycles here and the single pivots that follow reach the
        // solution on an index set visited before: the solve has converged and says so
        // with its iteration count, and warm-started from its index set the same
        // problem converges at once.
        const std::vector<double> a = {1.7507845991503954,  -1.5576471068952746, 1.7019291213537047,
                                       -1.5576471068952746, 1.9502859297468447,  -2.1211632691118512,
                                       1.7019291213537044,  -2.1211632691118512, 2.753357166730011};
        double b[3] = {0.95599853635194454, 0.017038480898184716, -1.3490192552916929};
        double lo[3] = {-0.55399549673136317, -0.53640352410994874, -0.69925642213911687};
        double hi[3] = {0.83978240738951904, 0.65428481298285091, 0.52447099069387337};
        double x[3];
        int index[3];
        DenseProblem p(a, 3);
        QodsLCPSolverParameters params = defaults();
        params.max_block_iterations = 1000;
        const int result = cycle_detect_lcp_solver(&p.A, x, b, lo, hi, index, &params, nullptr, nullptr);
        EXPECT_GT(result, 1);
        expectComplementary(a, 3, x, b, lo, hi, index, params.tolerance);
        params.warm_start = 1;
        EXPECT_EQ(cycle_detect_lcp_solver(&p.A, x, b, lo, hi, index, &params, nullptr, nullptr), 1);
    }
}

// Random right-hand sides in [-scale, scale] and random boxes: bilateral rows,
// one-sided rows, empty boxes and finite boxes, in the proportions 1 : 1 : 1 : 2.
void randomBoxes(std::mt19937& rng, int n, double scale, std::vector<double>* b, std::vector<double>* lo,
                 std::vector<double>* hi)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    b->resize(n);
    lo->resize(n);
    hi->resize(n);
    for (int i = 0; i < n; ++i) {
        (*b)[i] = scale * unit(rng);
        switch (rng() % 5) {
        case 0:
            (*lo)[i] = -kInf;
            (*hi)[i] = kInf;
            break;
        case 1:
            (*lo)[i] = 0;
            (*hi)[i] = kInf;
            break;
        case 2: (*lo)[i] = (*hi)[i] = 0; break;
        default:
            (*lo)[i] = -std::fabs(unit(rng));
            (*hi)[i] = std::fabs(unit(rng));
            break;
        }
    }
}

// The matrix of a row store, built by one of the two partition matrices and factorised
// unless asked not to.
struct BuiltMatrix {
    StdMemoryAllocator memory;
    vbChol envelope;
    bvbCholRRT tiled;
    LCPMatrix* A;
    BuiltMatrix(QodsConstraints* c, bool useTiles, bool factorise = true)
        : A(useTiles ? (LCPMatrix*)&tiled : (LCPMatrix*)&envelope)
    {
        A->memory_handler = &memory;
        A->allocate(c->n_constraint_rows);
        A->calcJinvMJT(c);
        if (factorise) {
            A->factorize();
        }
    }
    ~BuiltMatrix() { A->destroy(); }
};

enum class Outcome { Converged, IterationCap, Repeat };

Outcome outcomeOf(int result, const QodsLCPSolverParameters& params)
{
    if (result > 0) {
        return Outcome::Converged;
    }
    return result == -params.max_iterations ? Outcome::IterationCap : Outcome::Repeat;
}

TEST(CycleDetectLcpSolver, RandomBoxedProblemsAreComplementary)
{
    // Chains of one to five links with one to three rows each and a softness of 0.1:
    // well conditioned, so at the default settings nearly every problem converges. One
    // that does not ends in a cycle that single pivots do not escape, or at the
    // iteration cap after the block pivots kept jumping; they are counted by cause,
    // and they too hand on forces inside their boxes.
    std::mt19937 rng(77);
    int count[3] = {0, 0, 0};
    const int trials = 300;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE(trial);
        const int links = 1 + trial % 5;
        TestRowStore s(links, links + 1, 3 * links, rng);
        buildChain(s, links, 1 + trial % 3, rng, 0.1);
        const int n = s.rows();
        const std::vector<double> a = s.dense();
        std::vector<double> x(n), b, lo, hi;
        std::vector<int> index(n);
        randomBoxes(rng, n, 3, &b, &lo, &hi);
        BuiltMatrix m(s.c, trial % 2 != 0);
        QodsLCPSolverParameters params = defaults();
        const int result = cycle_detect_lcp_solver(m.A, x.data(), b.data(), lo.data(), hi.data(), index.data(), &params,
                                                   nullptr, nullptr);
        const Outcome outcome = outcomeOf(result, params);
        ++count[(int)outcome];
        if (outcome == Outcome::Converged) {
            expectComplementary(a, n, x.data(), b.data(), lo.data(), hi.data(), index.data(), params.tolerance);
        }
        for (int i = 0; i < n; ++i) {
            EXPECT_GE(x[i], lo[i] - params.tolerance) << "row " << i;
            EXPECT_LE(x[i], hi[i] + params.tolerance) << "row " << i;
        }
    }
    // Measured: every problem converges. A few failures of either cause would still be
    // plausible for pivoting on index sets; one in thirty would be a fault.
    EXPECT_LE(count[(int)Outcome::Repeat], trials / 30) << "repeated index sets";
    EXPECT_LE(count[(int)Outcome::IterationCap], trials / 30) << "iteration cap";
}

// Systems on which the pivoting often fails: after any return, converged or not, every
// force lies in its box within the tolerance.
TEST(CycleDetectLcpSolver, ForcesStayInTheirBoxesAfterAnyReturn)
{
    enum class Kind { Chain, Redundant, LimitAndFrictionOnOneAxis };
    const struct Case {
        const char* name;
        Kind kind;
        double epsilon;
    } cases[] = {
        {"chain", Kind::Chain, 1e-3},
        // Nine rows on one body of six degrees of freedom: A is singular but for its softness.
        {"redundant rows", Kind::Redundant, 1e-9},
        // A hinge's limit row and friction row on the same axis: two equal Jacobian rows.
        {"hinge limit and friction on one axis", Kind::LimitAndFrictionOnOneAxis, 1e-10},
    };
    const struct Settings {
        int maxIterations, maxBlockIterations, cycleDetection;
    } settings[] = {{35, 20, 1}, {3, 20, 1}, {35, 1000, 0}, {8, 2, 1}};
    std::mt19937 rng(31);
    int unconverged = 0, solves = 0;
    for (const Case& c : cases) {
        for (int trial = 0; trial < 40; ++trial) {
            TestRowStore s(4, 5, 36, rng);
            if (c.kind == Kind::Chain) {
                buildChain(s, 4, 6, rng, c.epsilon);
            } else if (c.kind == Kind::Redundant) {
                s.add(9, {0}, rng, c.epsilon);
                s.add(3, {0, 1}, rng, c.epsilon);
            } else {
                // Rows 0 to 4 hold the bodies together, row 5 is the limit and row 6
                // the friction about the same axis.
                for (int link = 0; link < 3; ++link) {
                    s.add(7, {link, link + 1}, rng, c.epsilon);
                    const int k = s.c->n_constraints - 1;
                    for (int g = s.c->constraint_first_block[k]; g < s.c->n_g_blocks; ++g) {
                        for (int q = 0; q < 6; ++q) {
                            s.c->G[g][6][q] = s.c->G[g][5][q];
                            s.c->GM[g][6][q] = s.c->GM[g][5][q];
                        }
                    }
                }
            }
            const int n = s.rows();
            std::vector<double> b, lo, hi;
            randomBoxes(rng, n, 10, &b, &lo, &hi);
            if (c.kind == Kind::LimitAndFrictionOnOneAxis) {
                for (int i = 0; i < n; ++i) {
                    const int row = i % 7;
                    lo[i] = row < 5 ? -kInf : row == 5 ? 0 : -0.1;
                    hi[i] = row < 5 ? kInf : row == 5 ? kInf : 0.1;
                }
            }
            for (const Settings& set : settings) {
                SCOPED_TRACE(std::string(c.name) + " trial " + std::to_string(trial) + " cap " +
                             std::to_string(set.maxIterations));
                BuiltMatrix m(s.c, trial % 2 != 0);
                QodsLCPSolverParameters params = defaults();
                params.max_iterations = set.maxIterations;
                params.max_block_iterations = set.maxBlockIterations;
                params.cycle_detection = set.cycleDetection;
                std::vector<double> x(n);
                std::vector<int> index(n);
                const int result = cycle_detect_lcp_solver(m.A, x.data(), b.data(), lo.data(), hi.data(), index.data(),
                                                           &params, nullptr, nullptr);
                ++solves;
                unconverged += result <= 0;
                for (int i = 0; i < n; ++i) {
                    EXPECT_GE(x[i], lo[i] - params.tolerance) << "row " << i << " result " << result;
                    EXPECT_LE(x[i], hi[i] + params.tolerance) << "row " << i << " result " << result;
                }
            }
        }
    }
    // The table must reach the unconverged returns it is about (a quarter, measured).
    EXPECT_GT(unconverged, solves / 10);
}

// The largest violation of the box LCP by x: a free row's residual, a bound row's
// residual of the wrong sign, or a row's distance outside its box. Empty boxes hold
// their rows at zero and do not count.
double complementarityError(const std::vector<double>& a, int n, const double* x, const double* b, const double* lo,
                            const double* hi)
{
    double error = 0;
    for (int i = 0; i < n; ++i) {
        if (lo[i] == 0 && hi[i] == 0) {
            continue;
        }
        double w = -b[i];
        for (int j = 0; j < n; ++j) {
            w += a[(size_t)i * n + j] * x[j];
        }
        const double e = x[i] <= lo[i]   ? std::max(lo[i] - x[i], -w)
                         : x[i] >= hi[i] ? std::max(x[i] - hi[i], w)
                                         : std::fabs(w);
        error = std::max(error, e);
    }
    return error;
}

// A body held by more rows than it has degrees of freedom, soft only by 1e-9, with
// bounded rows among them (a jointed link whose joint friction and contacts share a
// partition): the pivots can run out of iterations on an index set whose iterate is far
// from any solution. What an unconverged solve hands on still nearly solves the problem:
// its residuals stay a small part of the right-hand side, as they are after converging.
TEST(CycleDetectLcpSolver, UnconvergedSolvesHandOnANearSolution)
{
    std::mt19937 rng(5);
    int unconverged = 0;
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        TestRowStore s(2, 3, 12, rng);
        s.add(9, {0}, rng, 1e-9);
        s.add(3, {0, 1}, rng, 1e-9);
        const int n = s.rows();
        const std::vector<double> a = s.dense();
        std::vector<double> b, lo, hi;
        randomBoxes(rng, n, 10, &b, &lo, &hi);
        BuiltMatrix m(s.c, trial % 2 != 0);
        QodsLCPSolverParameters params = defaults();
        params.max_iterations = 3 + trial % 3;
        std::vector<double> x(n);
        std::vector<int> index(n);
        const int result = cycle_detect_lcp_solver(m.A, x.data(), b.data(), lo.data(), hi.data(), index.data(), &params,
                                                   nullptr, nullptr);
        if (result > 0) {
            continue;
        }
        ++unconverged;
        double scale = 0;
        for (int i = 0; i < n; ++i) {
            scale = std::max(scale, std::fabs(b[i]));
        }
        // Measured: at most 2 % of the largest right-hand side (the pivots' last iterate
        // alone missed by up to 250 times it).
        EXPECT_LE(complementarityError(a, n, x.data(), b.data(), lo.data(), hi.data()), 0.05 * scale)
            << "result " << result;
    }
    EXPECT_GT(unconverged, 10);
}

// Nearly singular problems of more bodies at the default settings: a solve that does not
// converge says so in the matrix's error indicator, and the problem rebuilt with its
// bounded rows softer by a thousandth of their diagonal entries, as the standard
// constraint solver then does, is solved to the tolerance from all rows free.
TEST(CycleDetectLcpSolver, UnconvergedSolveIsReportedAndConvergesOnceSoftened)
{
    std::mt19937 rng(5);
    int unconverged = 0, softenedConverged = 0;
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        // Six bodies of twelve rows each (six more than their degrees of freedom), chained
        // by three-row joints.
        const int links = 6, per = 12;
        TestRowStore s(2 * links, links + 1, (per + 3) * links, rng);
        for (int k = 0; k < links; ++k) {
            s.add(per, {k}, rng, 1e-9);
            s.add(3, {k, k + 1}, rng, 1e-9);
        }
        const int n = s.rows();
        std::vector<double> b, lo, hi;
        randomBoxes(rng, n, 10, &b, &lo, &hi);
        BuiltMatrix m(s.c, trial % 2 != 0);
        QodsLCPSolverParameters params = defaults();
        std::vector<double> x(n);
        std::vector<int> index(n);
        m.A->solver_error = -1;
        const int result = cycle_detect_lcp_solver(m.A, x.data(), b.data(), lo.data(), hi.data(), index.data(), &params,
                                                   nullptr, nullptr);
        const std::vector<double> a = s.dense();
        if (m.A->solver_error == 0) {
            // Converged, on the last permitted iteration at the latest.
            EXPECT_TRUE(result > 0 || result == -params.max_iterations) << result;
            continue;
        }
        EXPECT_EQ(m.A->solver_error, 1);
        EXPECT_LE(result, 0);
        ++unconverged;
        // The row store carries the boxes; only its bounded rows are softened.
        const double share = 1e-3;
        std::copy(lo.begin(), lo.end(), s.c->lower);
        std::copy(hi.begin(), hi.end(), s.c->upper);
        LCPMatrixRebuildSofter(m.A, s.c, share);
        std::vector<double> soft = a;
        for (int i = 0; i < n; ++i) {
            if (lo[i] != -DBL_MAX || hi[i] != DBL_MAX) {
                soft[(size_t)i * n + i] *= 1 + share;
            }
        }
        std::fill(index.begin(), index.end(), 0);
        cycle_detect_lcp_solver(m.A, x.data(), b.data(), lo.data(), hi.data(), index.data(), &params, nullptr, nullptr);
        if (m.A->solver_error == 0) {
            ++softenedConverged;
            EXPECT_LE(complementarityError(soft, n, x.data(), b.data(), lo.data(), hi.data()), params.tolerance);
        }
        // A later solve that converges at its first iterate clears the indicator again.
        m.A->solver_error = 1;
        const std::vector<double> noLo(n, -kInf), noHi(n, kInf);
        std::fill(index.begin(), index.end(), 0);
        cycle_detect_lcp_solver(m.A, x.data(), b.data(), const_cast<double*>(noLo.data()),
                                const_cast<double*>(noHi.data()), index.data(), &params, nullptr, nullptr);
        EXPECT_EQ(m.A->solver_error, 0);
    }
    // Measured: 59 of the 200 do not converge, and 53 of those do once softened.
    EXPECT_GT(unconverged, 20);
    EXPECT_GE(softenedConverged, 0.8 * unconverged);
}

// The factor of the tight rows kept by updates gives the solve of a new factorisation at
// every iteration: the same index sets, the same count, the same forces to round-off.
TEST(CycleDetectLcpSolver, FactorUpdatesMatchRefactorisation)
{
    std::mt19937 rng(123);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        const int links = 2 + trial % 8;
        TestRowStore s(links, links + 1, 6 * links, rng);
        buildChain(s, links, 3 + trial % 4, rng, 0.05);
        const int n = s.rows();
        std::vector<double> b, lo, hi;
        randomBoxes(rng, n, 3, &b, &lo, &hi);
        BuiltMatrix m(s.c, trial % 2 != 0);
        std::vector<double> x[2];
        std::vector<int> index[2];
        int result[2];
        const lcp_factor_mode modes[2] = {lcp_factor_update, lcp_factor_refactorize};
        for (int k = 0; k < 2; ++k) {
            QodsLCPSolverParameters params = defaults();
            x[k].assign(n, 0);
            index[k].assign(n, 0);
            result[k] = cycle_detect_lcp_solver_factored(m.A, x[k].data(), b.data(), lo.data(), hi.data(),
                                                         index[k].data(), &params, nullptr, nullptr, modes[k]);
        }
        EXPECT_EQ(result[0], result[1]);
        EXPECT_EQ(index[0], index[1]);
        double scale = 1, largest = 0;
        for (int i = 0; i < n; ++i) {
            scale = std::max(scale, std::fabs(x[1][i]));
            largest = std::max(largest, std::fabs(x[0][i] - x[1][i]));
        }
        EXPECT_LE(largest, 1e-10 * scale);
    }
}

// Bodies on a side x side grid, each joined to its right and lower neighbour by a
// constraint of rowsPerLink rows, the constraints made in random order: a sparse A whose
// rows' own order gives it a wide envelope, as a contact group's has.
void buildShuffledGrid(TestRowStore& s, int side, int rowsPerLink, std::mt19937& rng, double epsilon)
{
    std::vector<std::vector<int>> links;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            if (c + 1 < side) {
                links.push_back({r * side + c, r * side + c + 1});
            }
            if (r + 1 < side) {
                links.push_back({r * side + c, (r + 1) * side + c});
            }
        }
    }
    std::shuffle(links.begin(), links.end(), rng);
    for (const std::vector<int>& on : links) {
        s.add(rowsPerLink, on, rng, epsilon);
    }
}

// A tiled matrix handed over built but not factorised is solved on the rows not fixed at
// an empty box alone; the whole matrix factorised takes every row into the pivoting, each
// iterate from the tight rows' columns of A^-1. From 256 rows on, where the rows are
// renumbered for the factor, the submatrix takes every iterate from the factor of its
// free rows' block of A instead (the grids of 224 to 576 rows). Both are the same
// problem: the same index sets, the same count, the same forces to round-off, for any
// share of empty boxes, none and all included, and for problems that end unconverged. A
// is left unfactorised (but when a solve has no fixed row), so a second solve (the
// friction loop's) gathers its own rows again.
TEST(CycleDetectLcpSolver, SolveWithoutFixedRowsMatchesTheWholeSolve)
{
    const struct Case {
        double emptyShare;
        double epsilon;
        int maxIterations;
        bool grid;
    } cases[] = {{0, 0.05, 35, false},   {0.3, 0.05, 35, false}, {0.8, 0.05, 35, false}, {1, 0.05, 35, false},
                 {0.5, 1e-9, 35, false}, {0.5, 1e-6, 2, false},  {0, 0.05, 35, true},    {0.3, 0.05, 35, true}};
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> unit(0, 1);
    double worst = 0;
    int unconverged = 0;
    int renumbered = 0;
    for (const Case& c : cases) {
        for (int trial = 0; trial < (c.grid ? 20 : 60); ++trial) {
            SCOPED_TRACE("share " + std::to_string(c.emptyShare) + " cap " + std::to_string(c.maxIterations) +
                         (c.grid ? " grid" : "") + " trial " + std::to_string(trial));
            const int links = 2 + trial % 9;
            const int side = 8 + trial % 2;
            TestRowStore s(c.grid ? 2 * side * side : links, c.grid ? side * side : links + 1,
                           c.grid ? 2 * side * side * 4 : 6 * links, rng);
            if (c.grid) {
                buildShuffledGrid(s, side, 2 + trial % 3, rng, c.epsilon);
            } else {
                buildChain(s, links, 3 + trial % 4, rng, c.epsilon);
            }
            const int n = s.rows();
            std::vector<double> b, lo, hi;
            randomBoxes(rng, n, 3, &b, &lo, &hi);
            for (int i = 0; i < n; ++i) {
                if (unit(rng) < c.emptyShare) {
                    lo[i] = hi[i] = 0;
                } else if (lo[i] == 0 && hi[i] == 0) {
                    lo[i] = -0.5;
                    hi[i] = 0.5;
                }
            }
            BuiltMatrix whole(s.c, true);
            BuiltMatrix reduced(s.c, true, false);
            renumbered += whole.tiled.ordered;
            std::vector<double> x[2];
            std::vector<int> index[2];
            int result[2], error[2];
            bool needsAll[2] = {true, true}; // a solve without fixed rows factorises A whole
            LCPMatrix* matrices[2] = {whole.A, reduced.A};
            for (int k = 0; k < 2; ++k) {
                // Two solves, the second warm-started from the first with the boxes widened,
                // as the friction loop re-solves.
                std::vector<double> lo2 = lo, hi2 = hi;
                QodsLCPSolverParameters params = defaults();
                const auto needsWhole = [&]() {
                    for (int i = 0; i < n; ++i) {
                        if (std::fabs(lo2[i]) < params.tolerance && std::fabs(hi2[i]) < params.tolerance) {
                            return false;
                        }
                    }
                    return true;
                };
                needsAll[0] = needsWhole();
                params.max_iterations = c.maxIterations;
                x[k].assign(n, 7);
                index[k].assign(n, 0);
                result[k] = cycle_detect_lcp_solver(matrices[k], x[k].data(), b.data(), lo2.data(), hi2.data(),
                                                    index[k].data(), &params, nullptr, nullptr);
                error[k] = matrices[k]->solver_error;
                for (int i = 0; i < n; i += 3) {
                    lo2[i] -= 0.25;
                    hi2[i] += 0.25;
                    index[k][i] = 0;
                }
                params.warm_start = 1;
                needsAll[1] = needsWhole();
                result[k] =
                    100 * result[k] + cycle_detect_lcp_solver(matrices[k], x[k].data(), b.data(), lo2.data(),
                                                              hi2.data(), index[k].data(), &params, nullptr, nullptr);
            }
            EXPECT_EQ((reduced.A->flags & lcp_matrix_factorized) != 0, needsAll[0] || needsAll[1]);
            EXPECT_EQ(result[0], result[1]);
            EXPECT_EQ(error[0], error[1]);
            EXPECT_EQ(index[0], index[1]);
            unconverged += error[0] != 0;
            double scale = 1e-300, largest = 0;
            for (int i = 0; i < n; ++i) {
                scale = std::max(scale, std::fabs(x[0][i]));
                largest = std::max(largest, std::fabs(x[0][i] - x[1][i]));
                if (index[1][i] == (discard | set_zero)) {
                    EXPECT_EQ(x[1][i], 0.0) << "row " << i;
                }
            }
            worst = std::max(worst, largest / scale);
            EXPECT_LE(largest, 1e-9 * scale);
        }
    }
    // Measured: 7.4e-14 at most, and 35 of the 360 unconverged.
    RecordProperty("largest_relative_difference", std::to_string(worst));
    std::printf("largest relative difference %.2e, %d unconverged, %d of 40 grids renumbered\n", worst, unconverged,
                renumbered);
    EXPECT_GT(unconverged, 15);
    EXPECT_GT(renumbered, 25);
}

TEST(SolveLcpSystem, FrictionBoxesFollowTheNormalForceAndScratchComesFromThePool)
{
    // One contact: a normal row and two friction rows two and one rows back from it.
    std::mt19937 rng(9);
    TestRowStore s(1, 2, 3, rng);
    s.add(3, {0, 1}, rng, 0.05);
    QodsConstraints* c = s.c;
    const double rhs[3] = {2.0, 3.0, -2.5};
    for (int i = 0; i < 3; ++i) {
        c->rhs[i] = rhs[i];
        c->lower[i] = i == 0 ? 0 : -kInf;
        c->upper[i] = kInf;
        c->reference_normal[i] = i == 0 ? 0xFFFFFFFFu : (unsigned)i;
        c->friction_coefficient[i] = 0.4;
        c->soil_cohesion_coefficient[i] = 0;
    }
    c->use_scaled_box_friction = 2;
    c->lcp_iteration_count = 3;

    std::vector<unsigned char> chunk(1 << 15);
    QoMemoryPool pool;
    pool.init(chunk.data(), chunk.size());
    StdMemoryAllocator memory;
    bvbCholRRT A;
    A.memory_handler = &memory;
    A.allocate(3);
    A.calcJinvMJT(c);
    A.factorize();
    QodsParameters p;
    p.memory_pool_handler = &pool;
    p.lcp_parameters.max_scaled_box_iterations = 10;

    const int it = solve_lcp_system(&A, c, &p, cycle_detect_lcp_solver);
    EXPECT_GT(it, 0);
    EXPECT_EQ(c->lcp_iteration_count, 3 + it);
    EXPECT_EQ(p.lcp_parameters.warm_start, 1);
    EXPECT_GE(c->scaled_box_iterations, 1);
    const double normal = c->lambda[0];
    EXPECT_GT(normal, 0);
    for (int i = 1; i < 3; ++i) {
        EXPECT_LE(std::fabs(c->lambda[i]), 0.4 * normal * (1 + 1e-3) + 1e-3) << i;
    }
    // The friction boxes of the last pass are the friction coefficient times the normal force.
    EXPECT_NEAR(c->upper[1], 0.4 * std::fabs(normal), 0.4 * std::fabs(normal) * 1e-2);
    EXPECT_EQ(c->lower[1], -c->upper[1]);
    EXPECT_EQ(pool.extra_bytes_needed(), 0u);
    A.destroy();
}

TEST(SolveLcpSystem, NonFiniteForcesAreCleared)
{
    std::mt19937 rng(4);
    TestRowStore s(1, 1, 2, rng);
    s.add(2, {0}, rng, 0.5);
    QodsConstraints* c = s.c;
    c->rhs[0] = NAN;
    c->rhs[1] = 1;
    c->lower[0] = c->lower[1] = -kInf;
    c->upper[0] = c->upper[1] = kInf;
    StdMemoryAllocator memory;
    vbChol A;
    A.memory_handler = &memory;
    A.allocate(2);
    A.calcJinvMJT(c);
    A.factorize();
    QodsParameters p;
    solve_lcp_system(&A, c, &p, cycle_detect_lcp_solver);
    EXPECT_EQ(c->lambda[0], 0.0);
    EXPECT_EQ(c->lambda[1], 0.0);
    A.destroy();
}

// lookup2 on 64-bit words, transcribed from its description: the mix as a table of
// (target, first, second, shift) steps and the tail bytes placed by position.
uint64_t referenceHash(const unsigned char* k, uint64_t length)
{
    uint64_t v[3] = {0x9e3779b9u, 0x9e3779b9u, 0};
    const auto mix = [&v]() {
        const int steps[9][4] = {{0, 1, 2, 13}, {1, 2, 0, -8}, {2, 0, 1, 13},  {0, 1, 2, 12}, {1, 2, 0, -16},
                                 {2, 0, 1, 5},  {0, 1, 2, 3},  {1, 2, 0, -10}, {2, 0, 1, 15}};
        for (const auto& s : steps) {
            v[s[0]] -= v[s[1]];
            v[s[0]] -= v[s[2]];
            v[s[0]] ^= s[3] > 0 ? v[s[2]] >> s[3] : v[s[2]] << -s[3];
        }
    };
    uint64_t pos = 0;
    for (; length - pos >= 12; pos += 12) {
        for (int i = 0; i < 12; ++i) {
            v[i / 4] += (uint64_t)k[pos + i] << (8 * (i % 4));
        }
        mix();
    }
    v[2] += length;
    for (uint64_t i = 0; pos + i < length; ++i) {
        const unsigned char byte = k[pos + i];
        if (i < 8) {
            v[i / 4] += (uint64_t)byte << (8 * (i % 4));
        } else {
            v[2] += (uint64_t)byte << (8 * (i - 7));
        }
    }
    mix();
    return v[2];
}

TEST(JenkinsHash, MatchesLookup2OnSixtyFourBitWords)
{
    unsigned char bytes[40];
    for (int i = 0; i < 40; ++i) {
        bytes[i] = (unsigned char)(i * 37 + 11);
    }
    for (uint64_t length : {0, 1, 4, 11, 12, 13, 23, 24, 40}) {
        EXPECT_EQ(jenkins_hash__(bytes, length, 0), referenceHash(bytes, length)) << length;
    }
    // Equal index sets hash equally; changing one state changes the value.
    const int a[6] = {0, 2, 4, 48, 0, 2};
    int b[6] = {0, 2, 4, 48, 0, 2};
    const auto hashOf = [](const int* s) {
        return jenkins_hash__(reinterpret_cast<const unsigned char*>(s), 6 * sizeof(int), 0);
    };
    EXPECT_EQ(hashOf(a), hashOf(b));
    b[4] = 4;
    EXPECT_NE(hashOf(a), hashOf(b));
}

TEST(LcpSimpleHashTable, InsertReportsRepeatsAndResetEmpties)
{
    unsigned int keys[4];
    lcp_simple_hash_tbl t = {nullptr, 4, 0, keys};
    EXPECT_EQ(t.insert(7), 7u);
    EXPECT_EQ(t.insert(9), 9u);
    EXPECT_EQ(t.insert(7), 0xFFFFFFFFu);
    t.reset();
    EXPECT_EQ(t.insert(7), 7u);
}

} // namespace
