#pragma once
// The binary's hold on the host's services: set while the host registers the binary, so that
// description code can report a failed assertion. Without services nothing is reported.
#include "aax/AAX_ICollection.h"
#include "aax/AAX_IHostServices.h"

class AAX_CHostServices {
public:
    static void Set(AAX_IHostServices* services);
    static AAX_IHostServices* Get();
    static void HandleAssertFailure(const char* file, int32_t line, const char* condition);
};

// Registers the binary's effects: keeps the host's services for the time of the call, runs the
// description function on the host's collection and turns any exception into an error result.
AAX_Result AAX_RegisterPlugin(AAX_IHostServices* services, AAX_ICollection* collection,
                              AAX_Result (*describe)(AAX_ICollection*));
