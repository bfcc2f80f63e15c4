#include "Brenvale.h"

// The audio chain. Until it is in place the plug-in passes its input through.

void Brenvale::ProcessBlock(double** inputs, double** outputs, int nFrames) {
    BrenvaleBase::ProcessBlock(inputs, outputs, nFrames);
}

void Brenvale::OnReset() {}
