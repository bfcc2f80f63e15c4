// Build step: embed_page <index.html> <out.cpp> <out.h> <namespace> [<out.html>]
// Inlines the page folder into one document and writes it as a base64 constant (and, when asked,
// the inlined document itself, for inspection).
#include <fstream>
#include <iostream>

#include "editor/PageInliner.h"

namespace {
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::cerr << "usage: embed_page <index.html> <out.cpp> <out.h> <namespace> [<out.html>]\n";
    return 2;
  }
  try {
    const std::string page = editor::InlinePage(argv[1]);
    const std::string header = std::filesystem::path(argv[3]).filename().string();
    bool ok = WriteFile(argv[3], editor::EmbeddedPageHeader(argv[4])) &&
              WriteFile(argv[2], editor::EmbeddedPageSource(page, argv[4], header));
    if (argc == 6) ok = ok && WriteFile(argv[5], page);
    if (!ok) {
      std::cerr << "embed_page: cannot write the output files\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "embed_page: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
