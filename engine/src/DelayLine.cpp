#include "TallmorDSPLib/DelayLine.h"

#include <cmath>

namespace TallmorDSPLib {

void DelayLine::Size(int rate, double timeMs) {
    sampleRate = rate;
    length = static_cast<int>(std::ceil(rate * (timeMs / 1000.0)));
    buffer.assign(static_cast<size_t>(length), 0.0);
    // A shorter line than before: the old position may lie past the end. The line is empty,
    // so any position in range gives the same output.
    if (writePos >= length) writePos = 0;
    // The interpolator's memory belongs to the cleared signal; kept, it can ring at Nyquist.
    interpState = 0.0;
}

double DelayLine::Read() {
    const int k = static_cast<int>(std::floor(delaySamples));
    int i = writePos - k;
    if (i < 0) i += length;
    const int iPrev = i > 0 ? i - 1 : length - 1;
    const double eta = k - delaySamples + 1.0;
    // With a whole-number delay the all-pass has a pole on the unit circle at Nyquist; its
    // steady-state output is the sample itself, so take that and keep the recursion quiet.
    const double y = eta == 1.0 ? buffer[i] : buffer[i] * eta + buffer[iPrev] - eta * interpState;
    interpState = y;
    return y;
}

}  // namespace TallmorDSPLib
