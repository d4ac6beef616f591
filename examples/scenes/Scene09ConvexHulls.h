#ifndef BRAKAN_SCENE09_CONVEX_HULLS_H
#define BRAKAN_SCENE09_CONVEX_HULLS_H

// Convex hulls of a unit cube's corners, grown by a fatness of 1 cm: two stacked on the
// ground and one on a static box, each set where its grown faces rest.

#include <vector>

#include "SceneCommon.h"

namespace Scene {

/// What a run of the hulls measured.
struct ConvexHullsRun {
    double drift = 0;                        ///< the largest distance of a hull from where it was set, at the end, m
    double turn = 0;                         ///< the largest rotation angle of a hull since the start, at the end, rad
    double deepest = 0;                      ///< the deepest contact of any step, m
    double deepestSettled = 0;               ///< the deepest contact of the last 5 s, m
    std::vector<Bk::BkTransform> transforms; ///< every hull's transform after the last step
};

/// The scene in `copies` copies 5 m apart along y, 600 steps in a fresh frame of the options.
ConvexHullsRun runConvexHulls(int copies, const Options& options = Options());

/// The serial scene against its rest, and four copies on 4 threads against the serial run.
Report convexHullsReport();

} // namespace Scene

#endif
