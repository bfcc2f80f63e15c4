#pragma once
// The result exception: description code raises it when a host call fails, and the registration
// catches it, so that it never reaches the host.
#include <exception>

#include "aax/AAX.h"

class AAX_ResultException : public std::exception {
public:
    explicit AAX_ResultException(AAX_Result result) : mResult(result) {}
    AAX_Result Result() const { return mResult; }
    const char* what() const noexcept override { return "AAX call failed"; }

private:
    AAX_Result mResult;
};

// Holds a result; taking a failing one raises AAX_ResultException.
class AAX_CheckedResult {
public:
    AAX_CheckedResult& operator=(AAX_Result result) {
        if (result != AAX_SUCCESS) throw AAX_ResultException(result);
        return *this;
    }
};
