#pragma once

#include <memory>
#include <vector>

#include "Brenvale.h"
#include "TempSettings.h"

// A plug-in driven the way a host drives it: rate, block size and connected channels set, every
// parameter passed through the mapping, then blocks.
class ChainTest : public TempSettings {
protected:
    struct Buffers {
        std::vector<std::vector<double>> in, out;
        std::vector<double*> inPtrs, outPtrs;
        Buffers(int frames);
    };

    std::unique_ptr<Brenvale> MakePlug(double rate, int blockSize = 512, int ins = 2, int outs = 2);
    // Sets a parameter the way a host does: value, then the mapping.
    static void SetParam(Brenvale& plug, int idx, double value);
    // Fills both inputs with a deterministic signal (different per channel), frames [0, n).
    static void FillSignal(Buffers& b, int n, int offset = 0);
    static void Process(Brenvale& plug, Buffers& b, int n) { plug.ProcessBlock(b.inPtrs.data(), b.outPtrs.data(), n); }
};
