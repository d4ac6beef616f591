#ifndef LCP_BOX_DATA_H
#define LCP_BOX_DATA_H

#include "QodsExport.h"
QODS_API_BEGIN

/// Utilities on the force bounds of friction rows. ref[i] is how many rows back the normal
/// row of row i lies (0xFFFFFFFF: the row has none), mu its friction coefficient and coh its
/// cohesion. DBL_MAX stands for no bound. A reference that points outside the n rows reads
/// a normal force of 0.

#include "QoTypes.h"

/// Each referenced row gets the box +-(mu |N| + coh), N its normal row's force, and index 0.
/// Non-finite N, mu or coh are reported and read as 0. Returns the number of such rows.
int scale_box_lcp_data(int n, const QoReal* x, QoReal* lo, QoReal* hi, const unsigned int* ref, const QoReal* mu,
                       const QoReal* coh, int* index);

/// Each referenced row gets index 0 and, when |N| > 0.1, no bounds; otherwise, when N or mu
/// is 0, the box [0, 0]. Returns the number of such rows.
int desperate_box_lcp_data(int n, const QoReal* x, QoReal* lo, QoReal* hi, const unsigned int* ref, const QoReal* mu,
                           int* index);

/// Clips x[i] of each referenced row with mu != DBL_MAX to [-mu N, mu N]. Returns the
/// number of such rows.
int clip_box_lcp_data(int n, QoReal* x, QoReal* lo, QoReal* hi, const unsigned int* ref, const QoReal* mu, int* index);

/// Multiplies every finite lo and hi (not -DBL_MAX / DBL_MAX) by s.
void scale_bounds(int n, QoReal* lo, QoReal* hi, QoReal s);

/// Rows with an unbounded side copy their bounds; rows bounded on both sides become unbounded.
void scale_position_bounds(int n, const QoReal* lo, const QoReal* hi, QoReal* lo_out, QoReal* hi_out);

QODS_API_END

#endif
