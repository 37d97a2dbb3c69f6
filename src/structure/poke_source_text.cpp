// Checks of the text given to the structure engine's compiler, and the
// reading of its error text.
#include "structure/poke_source_text.h"

#include <regex>

namespace zimb {

namespace {

// An integer: sign, radix prefix, digits with '_' between them, and the
// compiler's width and signedness suffixes.
constexpr const char* INTEGER = R"(-?(0[xX][0-9a-fA-F][0-9a-fA-F_]*|0[oO][0-7][0-7_]*|0[bB][01][01_]*|[0-9][0-9_]*)([uU]?[lLhHbBnN]?|[lLhHbBnN][uU]))";

}  // namespace

bool poke_literal_ok(const std::string& text) {
  static const std::regex literal(std::string("(") + INTEGER + ")(#([A-Za-z_][A-Za-z0-9_]*|[1-9][0-9]*))?" +
                                  R"(|"([^"\\\x00-\x1f]|\\[^\x00-\x1f])*")");
  return std::regex_match(text, literal);
}

bool poke_lvalue_ok(const std::string& text) {
  static const std::regex lvalue(R"((\.[A-Za-z_][A-Za-z0-9_]*|\[[0-9]+\])*)");
  return std::regex_match(text, lvalue);
}

bool poke_name_ok(const std::string& text, bool module) {
  static const std::regex type_name("[A-Za-z_][A-Za-z0-9_]*");
  static const std::regex module_name("[A-Za-z_][A-Za-z0-9_-]*");
  return std::regex_match(text, module ? module_name : type_name);
}

void poke_compile_error(const std::string& text, const std::string& fallback, StructureError& error) {
  static const std::regex located(R"((.*):([0-9]+):[0-9]+: error: (.*))");
  error.text = text;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    std::smatch m;
    if (std::regex_match(line, m, located)) {
      const std::string file = m[1].str();
      error.line = std::stoi(m[2].str());
      const size_t slash = file.rfind('/');
      if (file != "<stdin>") error.file = file;
      error.message = error.file.empty() ? "ERROR: " + m[3].str()
                                         : "ERROR: " + file.substr(slash == std::string::npos ? 0 : slash + 1) +
                                               ":" + m[2].str() + ": " + m[3].str();
      return;
    }
    from = end + 1;
  }
  error.message = fallback;
}

}  // namespace zimb
