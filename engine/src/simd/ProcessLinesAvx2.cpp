// Built with -mavx2; run only where the processor has it.
// GCC 12's intrinsics start "undefined" vectors from themselves, which its flow analysis takes
// for a read of an uninitialised value.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "Avx2Ops.h"
#include "LineKernel.h"

namespace TallmorDSPLib {

void ProcessLinesAvx2(KernelState& k, double** io, int numFrames) { ProcessLines<Avx2Ops, Sse2Ops>(k, io, numFrames); }

}  // namespace TallmorDSPLib
