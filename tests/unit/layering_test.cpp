// The layers keep to their floors: no source file includes a header of a
// layer above its own, and none names the state of a layer above it (a
// lower layer reaches up only through a hook). The aggregate editor.h and
// the vocabulary beside defs.h belong to no layer. Deliberate exceptions are
// listed with their reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// platform < term < store < display < edit, files, search, structure < core
const std::map<std::string, int> LAYER = {{"platform", 0}, {"term", 1},   {"store", 2},     {"display", 3},
                                          {"edit", 4},     {"files", 4},  {"search", 4},    {"structure", 4},
                                          {"core", 5}};

// The Editor's fields and the layer that owns each.
const std::map<std::string, std::string> OWNER = {
    {"term", "term"},      {"echo", "term"},   {"macro", "term"},     {"store", "store"},
    {"screen", "display"}, {"files", "files"}, {"pattern", "search"}, {"keys", "core"},
    {"cmd", "core"},       {"structure", "structure"},
};

// "file: what" pairs that reach up on purpose, each with why it does; none
// is needed today, and a new one needs its reason.
const std::map<std::string, std::string> EXCEPTIONS = {};

std::string read_all(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Layering, NoFileReachesALayerAboveItsOwn) {
  const fs::path src = fs::path(ZIMB_SOURCE_DIR) / "src";
  const std::regex include(R"re(#include "([a-z]+)/)re");
  const std::regex state(R"(\bed\.([a-z]+)\b)");
  int files = 0;
  for (const auto& [layer, rank] : LAYER) {
    for (const auto& entry : fs::directory_iterator(src / layer)) {
      const std::string name = layer + "/" + entry.path().filename().string();
      const std::string text = read_all(entry.path());
      ++files;
      for (std::sregex_iterator m(text.begin(), text.end(), include), end; m != end; ++m) {
        const auto to = LAYER.find((*m)[1]);
        if (to == LAYER.end() || to->second <= rank) continue;
        EXPECT_TRUE(EXCEPTIONS.count(name + ": " + (*m)[0].str())) << name << " includes " << (*m)[0];
      }
      for (std::sregex_iterator m(text.begin(), text.end(), state), end; m != end; ++m) {
        const auto owner = OWNER.find((*m)[1]);
        if (owner == OWNER.end() || LAYER.at(owner->second) <= rank) continue;
        EXPECT_TRUE(EXCEPTIONS.count(name + ": ed." + (*m)[1].str()))
            << name << " names ed." << (*m)[1] << ", the " << owner->second << " layer's state";
      }
    }
  }
  EXPECT_GT(files, 100) << "the source tree was not found";
}

}  // namespace
