#pragma once

#include <vector>

#include "IEditorDelegate.h"

// The parameters' normalized values before a change that the host would not otherwise hear of (a
// preset that the editor recalls or loads); afterwards the host is told of each value that moved.
// User-interface thread only: it allocates, and the host calls it makes may do anything.
class ChangedParams {
public:
    explicit ChangedParams(const IEditorDelegate& delegate);

    // Tells the host the new value of every parameter whose normalized value differs from the one
    // taken at construction, in index order; unchanged ones are not mentioned.
    void InformHost(IEditorDelegate& delegate) const;

private:
    std::vector<double> mBefore;
};
