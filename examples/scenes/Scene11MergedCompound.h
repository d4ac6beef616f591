#ifndef BRAKAN_SCENE11_MERGED_COMPOUND_H
#define BRAKAN_SCENE11_MERGED_COMPOUND_H

// Two unit boxes face to face, merged into one rigid compound that falls 0.5 m onto the
// ground, then taken apart to rest as two boxes.

#include "SceneCommon.h"

namespace Scene {

/// What the run of the compound measured.
struct MergedCompoundRun {
    double maxRelativeChange = 0;                 ///< the largest change of b's transform relative to a while merged
    double mass = 0;                              ///< the compound body's mass, kg
    double inertia[3][3] = {};                    ///< the compound body's inertia about its centre, kg m^2
    int mergedPairContacts = 0;                   ///< enabled a-b contacts listed while merged, over every step
    double bottomA = 0, bottomB = 0;              ///< the lowest corner height of each box at the unmerge, m
    bool separated = false;                       ///< b is no longer merged after the unmerge
    double speedA = 0, speedB = 0;                ///< the largest point speed of each box at the end, m/s
    int groundContactsA = 0, groundContactsB = 0; ///< each box's enabled contacts with the ground at the end
};

/// 300 steps merged, then b->unMerge(false) and 300 more, in a fresh frame.
MergedCompoundRun runMergedCompound();

/// The compound's rigidity, mass properties and landing, and the two boxes' rest after.
Report mergedCompoundReport();

} // namespace Scene

#endif
