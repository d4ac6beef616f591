#ifndef LCP_TEST_SYSTEMS_H
#define LCP_TEST_SYSTEMS_H

// Small partitions built directly in a row store: constraints with random Jacobian rows
// on chosen bodies, each body with a positive diagonal inverse mass, so that
// A = J M^-1 J^T + diag(epsilon) is symmetric positive definite. Shared by the matrix
// and LCP tests and the benchmarks.

#include "QoMemoryAPI.h"
#include "QodsConstraints.h"

#include <initializer_list>
#include <random>
#include <vector>

struct TestRowStore {
    QodsConstraints* c = nullptr;
    int bodies = 0;
    std::vector<double> invMass; // 6 per body
    std::vector<std::vector<int>> constraintBodies;

    TestRowStore(int maxConstraints, int maxBodies, int maxRows, std::mt19937& rng) : bodies(maxBodies)
    {
        c = QodsConstraintsCreate(&QoMemoryAPI);
        QodsConstraintsResize(c, maxConstraints, maxBodies, maxRows, &QoMemoryAPI);
        QodsConstraintsReset(c, c->max_constraint_rows, maxConstraints, maxBodies);
        std::uniform_real_distribution<double> mass(0.5, 1.5);
        invMass.resize(6 * (size_t)maxBodies);
        for (double& m : invMass) {
            m = mass(rng);
        }
    }
    ~TestRowStore()
    {
        QodsConstraintsDestroy(c, &QoMemoryAPI);
        QoMemoryAPI.destroy(c);
    }
    TestRowStore(const TestRowStore&) = delete;
    TestRowStore& operator=(const TestRowStore&) = delete;

    int rows() const { return c->n_constraint_rows; }

    // Appends a constraint of `rows` rows with Jacobian entries in [-1, 1] on the bodies.
    void add(int nrows, const std::vector<int>& on, std::mt19937& rng, double epsilon)
    {
        std::uniform_real_distribution<double> entry(-1, 1);
        const int row0 = c->n_constraint_rows;
        const int k = c->n_constraints;
        c->constraint_first_block[k] = c->n_g_blocks;
        for (int body : on) {
            const int g = c->n_g_blocks++;
            c->g_bodies_idx[g] = body;
            c->g_block_size[g] = nrows;
            c->g_block_first_row[g] = row0;
            c->G[g] = c->g_rows + c->n_g_rows;
            c->GM[g] = c->gm_rows + c->n_g_rows;
            c->n_g_rows += nrows;
            c->g_blocks_next[g] = -1;
            if (c->g_blocks_heads[body] < 0) {
                c->g_blocks_heads[body] = g;
            } else {
                c->g_blocks_next[c->g_blocks_tails[body]] = g;
            }
            c->g_blocks_tails[body] = g;
            for (int r = 0; r < nrows; ++r) {
                for (int q = 0; q < 6; ++q) {
                    c->G[g][r][q] = entry(rng);
                    c->GM[g][r][q] = c->G[g][r][q] * invMass[6 * (size_t)body + q];
                }
            }
        }
        c->constraint_n_blocks[k] = (int)on.size();
        for (int r = 0; r < nrows; ++r) {
            c->xepsilon[row0 + r] = epsilon;
        }
        c->n_constraints++;
        c->n_constraint_rows += nrows;
        constraintBodies.push_back(on);
    }

    // The dense matrix A, n x n row-major, computed independently of the block walk.
    std::vector<double> dense() const
    {
        const int n = rows();
        std::vector<double> J((size_t)n * 6 * bodies, 0.0);
        for (int g = 0; g < c->n_g_blocks; ++g) {
            const int body = c->g_bodies_idx[g];
            for (int r = 0; r < c->g_block_size[g]; ++r) {
                for (int q = 0; q < 6; ++q) {
                    J[(size_t)(c->g_block_first_row[g] + r) * 6 * bodies + 6 * body + q] += c->G[g][r][q];
                }
            }
        }
        std::vector<double> A((size_t)n * n, 0.0);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                double s = i == j ? c->xepsilon[i] : 0.0;
                for (int q = 0; q < 6 * bodies; ++q) {
                    s += J[(size_t)i * 6 * bodies + q] * invMass[q] * J[(size_t)j * 6 * bodies + q];
                }
                A[(size_t)i * n + j] = s;
            }
        }
        return A;
    }
};

// A chain: constraint i joins bodies i and i + 1 with `rowsPerLink` rows.
inline void buildChain(TestRowStore& s, int links, int rowsPerLink, std::mt19937& rng, double epsilon)
{
    for (int i = 0; i < links; ++i) {
        s.add(rowsPerLink, {i, i + 1}, rng, epsilon);
    }
}

#endif
