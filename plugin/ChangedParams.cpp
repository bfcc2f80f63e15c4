/*
 * Snapshots normalized values at construction and later reports only those that moved.
 */
#include "ChangedParams.h"

ChangedParams::ChangedParams(const IEditorDelegate& delegate) {
    mBefore.reserve(size_t(delegate.NParams()));
    for (int i = 0; i < delegate.NParams(); ++i) mBefore.push_back(delegate.GetParam(i)->GetNormalized());
}

void ChangedParams::InformHost(IEditorDelegate& delegate) const {
    // The size check keeps a delegate with more parameters than the snapshot from reading past it.
    for (int i = 0; i < delegate.NParams() && size_t(i) < mBefore.size(); ++i) {
        const double now = delegate.GetParam(i)->GetNormalized();
        if (now != mBefore[size_t(i)]) delegate.InformHostOfParamChange(i, now);
    }
}
