/*
 * Passes each parameter change, with engine state, to the shared mapping.
 */
#include "Brenvale.h"
#include "ParamMapping.h"

void Brenvale::OnParamChange(int paramIdx, EParamSource, int) {
    brenvale::MapParamToEngine(*this, paramIdx, reverb, resetPending, chainOverSampling);
}
