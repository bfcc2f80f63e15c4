#include "PresetName.h"

namespace brenvale {

bool IsAcceptedPresetName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

}  // namespace brenvale
