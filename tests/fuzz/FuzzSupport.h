#pragma once
// Shared by the fuzz targets and the seed generator: a private settings folder, plug-in instances
// as the readers see them, and a check that stops the run on a broken promise.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Brenvale.h"

namespace fuzz {

// Points HOME and XDG_DATA_HOME at a fresh temporary folder (once per process, removed at exit)
// and returns the plug-in's settings folder inside it.
const std::string& SettingsFolder();

// Stops the process with a message: a failed check is a finding, like a sanitizer report.
void Check(bool condition, const char* what);

// A plug-in ready to process (44.1 kHz, stereo, 64-frame blocks) with an open editor on a web view
// that swallows every script, page loaded.
std::unique_ptr<Brenvale> MakeOpenEditor();

// Renders one block (at most the adopted size) of a test signal and checks that every output sample is finite.
void RenderAndCheck(Brenvale& plug, int frames = 64);

std::vector<std::uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
