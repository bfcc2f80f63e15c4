#pragma once

// Where a parameter change came from; handed to OnParamChange and OnParamChangeUI.
enum EParamSource {
    kReset = 0,         // the host opens or initialises the plug-in
    kHost = 1,          // host automation
    kPresetRecall = 2,  // a preset or state recall
    kUI = 3,            // the editor page
};
