/*
 * Runs the line kernel with SSE2 operations for both template arguments.
 */
#include "LineKernel.h"

namespace TallmorDSPLib {

void ProcessLinesSse2(KernelState& k, double** io, int numFrames) { ProcessLines<Sse2Ops, Sse2Ops>(k, io, numFrames); }

}  // namespace TallmorDSPLib
