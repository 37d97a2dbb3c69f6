// The structure engine on libpoke: the one file of the program that knows
// its API. Descriptions are compiled by one compiler kept for the process;
// a mapping reads and writes its buffer through our own IO device, which
// opens nothing but the mapping's source; values are copied into plain
// fields right after the walk, since the library's collector does not see
// what C++ keeps on the heap.
extern "C" {
#include <libpoke.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "structure/poke_source_text.h"
#include "structure/structure_engine.h"

namespace zimb {

namespace {

// The system's descriptions, searched after the user's directories; the
// compiler puts its own data directory for %DATADIR%.
constexpr const char* SYSTEM_PICKLES = "%DATADIR%/pickles";
// A mapping's root is a Poke global of its type, "zimb_map_" + the type: a
// root for the collector, and the name later statements reach it by. The
// first map of a type declares it and a function that maps it again, so a
// remap (after every change to the buffer) compiles nothing: the library
// keeps some memory of every compile.
constexpr const char* MAP_VAR_PREFIX = "zimb_map_";
constexpr const char* REMAP_FUN_PREFIX = "zimb_remap_";
// Where the remap function leaves the exception that stopped it.
constexpr const char* ERROR_VAR = "zimb_error";
constexpr const char* HANDLER_PREFIX = "zimb://";
// How often a long mapping asks whether the user wants it stopped.
constexpr uint32_t READS_PER_STOP_CHECK = 256;
constexpr uint64_t BYTES_PER_STOP_CHECK = 64 * 1024;

// The compiler and what its callbacks reach, for the whole process. Besides
// the platform's table of file mappings this is the program's one other
// process-wide state, for two reasons: the library leaks about 6 MiB each
// time a compiler is made and freed (25 MiB once the ELF description is
// compiled), and freeing one of two live compilers ends the process. So the
// first engine makes the compiler and later ones reuse it: what stays
// between them is what was compiled (descriptions and their types); the
// search path, the byte order and the mapping are set again by each engine.
// The callbacks have no payload of their own, hence the statics.
struct PokeProcess {
  pk_compiler pkc = nullptr;
  bool in_use = false;             // a live PokeEngine holds the compiler
  std::string out;                 // what the compiler printed since the last take
  std::string opening;             // the handler being opened now; the device opens no other
  StructureSource* source = nullptr;  // the source of the mapping's device
  uint32_t reads_since_check = 0;
  uint64_t bytes_since_check = 0;
  bool stopped = false;            // the source asked to stop: reads fail until the next call
  bool write_refused = false;      // the source refused a write
  std::set<std::string> runtime_types;     // the compiler's own types, not offered to the user
  std::map<std::string, bool> pretty_types;  // struct type name -> has a pretty-printer
  std::set<std::string> mappable_types;      // types whose root and remap function are declared
  std::map<std::string, bool> struct_types;  // declared type name -> is a struct
  uint64_t next_space = 0;         // numbers the handlers, so no two are alike
};
PokeProcess process;

// ---- the terminal: everything the compiler prints is kept in process.out

void term_flush() {}
void term_puts(const char* s) { process.out += s; }
void term_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(n));
    process.out += text;
  }
  va_end(again);
}
void term_indent(unsigned level, unsigned step) {
  process.out += '\n';
  process.out.append(static_cast<size_t>(level) * step, ' ');
}
void term_class(const char*) {}
int term_end_class(const char*) { return 1; }
void term_hyperlink(const char*, const char*) {}
int term_end_hyperlink() { return 1; }
pk_color term_get_color() { return {-1, -1, -1}; }
void term_set_color(pk_color) {}

pk_term_if terminal = {term_flush,     term_puts,          term_printf,    term_indent,
                       term_class,     term_end_class,     term_hyperlink, term_end_hyperlink,
                       term_get_color, term_get_color,     term_set_color, term_set_color};

std::string take_output() {
  std::string text;
  text.swap(process.out);
  return text;
}

// ---- the IO device: the mapping's source, and nothing else

struct Device {
  StructureSource* source;
  uint64_t flags;
};

const char* device_name() { return "ZIMB"; }

// Claims our handlers and refuses every other one, so that no Poke code
// opens a file, a process or a network disk.
char* device_normalize(const char* handler, uint64_t, int* error) {
  if (std::strncmp(handler, HANDLER_PREFIX, std::strlen(HANDLER_PREFIX)) != 0) {
    *error = PK_IOD_ERROR;
    return nullptr;
  }
  *error = PK_IOD_OK;
  return ::strdup(handler);  // the library takes it
}

void* device_open(const char* handler, uint64_t flags, int* error, void*) {
  if (process.source == nullptr || process.opening != handler) {
    *error = PK_IOD_ERROR;
    return nullptr;
  }
  *error = PK_IOD_OK;
  const uint64_t asked = flags & (PK_IOS_F_READ | PK_IOS_F_WRITE);
  return new Device{process.source, asked != 0 ? asked : PK_IOS_F_READ | PK_IOS_F_WRITE};
}

int device_close(void* device) {
  delete static_cast<Device*>(device);
  return PK_IOD_OK;
}

bool in_source(StructureSource& source, size_t count, pk_iod_off at) {
  const uint64_t size = source.size();
  return at <= size && count <= size - at;
}

int device_pread(void* device, void* out, size_t count, pk_iod_off at) {
  StructureSource& source = *static_cast<Device*>(device)->source;
  if (!process.stopped && (process.reads_since_check == 0 || process.bytes_since_check >= BYTES_PER_STOP_CHECK)) {
    process.stopped = source.stop_asked();
    process.bytes_since_check = 0;
  }
  process.reads_since_check = (process.reads_since_check + 1) % READS_PER_STOP_CHECK;
  process.bytes_since_check += count;
  if (process.stopped) return PK_IOD_ERROR;
  if (!in_source(source, count, at)) return PK_IOD_EOF;
  return source.read(at, static_cast<uint8_t*>(out), count) ? PK_IOD_OK : PK_IOD_EOF;
}

int device_pwrite(void* device, const void* bytes, size_t count, pk_iod_off at) {
  const Device& d = *static_cast<Device*>(device);
  if ((d.flags & PK_IOS_F_WRITE) == 0) return PK_IOD_EFLAGS;
  if (!in_source(*d.source, count, at)) return PK_IOD_EOF;
  if (!d.source->write(at, static_cast<const uint8_t*>(bytes), count)) {
    process.write_refused = true;
    return PK_IOD_ERROR;
  }
  return PK_IOD_OK;
}

uint64_t device_flags(void* device) { return static_cast<Device*>(device)->flags; }
pk_iod_off device_size(void* device) { return static_cast<Device*>(device)->source->size(); }
int device_flush(void*, pk_iod_off) { return PK_IOD_OK; }

pk_iod_if device = {device_name,   device_normalize, device_open,  device_close, device_pread,
                    device_pwrite, device_flags,     device_size,  device_flush, nullptr};

// ---- making the compiler

void note_runtime_type(int, const char*, const char* name, const char*, int, int, int, int, pk_val, void*) {
  process.runtime_types.insert(name);
}

// The library's collector writes its warnings ("Repeated allocation of very
// large block ...") to standard error, which is the user's terminal: they
// are silenced. The collector comes with the library, so its setter is
// looked up in the process rather than linked by name.
void collector_quiet() {
  using WarnProc = void (*)(char*, unsigned long);
  using SetWarnProc = void (*)(WarnProc);
  void* found = ::dlsym(RTLD_DEFAULT, "GC_set_warn_proc");
  if (found == nullptr) return;
  SetWarnProc set = nullptr;
  std::memcpy(&set, &found, sizeof set);  // (a data pointer to a function pointer, as dlsym is used)
  set([](char*, unsigned long) {});
}

// Makes the process's compiler once; false with why.
bool compiler_ready(StructureError& error) {
  if (process.pkc != nullptr) return true;
  process.pkc = pk_compiler_new(&terminal);
  collector_quiet();
  const std::string said = take_output();
  if (process.pkc == nullptr) {
    error.message = "ERROR: Cannot start the structure engine";
    error.text = said;
    return false;
  }
  if (pk_register_iod(process.pkc, &device) != PK_OK) {
    error.message = "ERROR: Cannot start the structure engine";
    pk_compiler_free(process.pkc);
    process.pkc = nullptr;
    return false;
  }
  pk_decl_map(process.pkc, PK_DECL_KIND_TYPE, note_runtime_type, nullptr);
  pk_val exception = PK_NULL;
  const std::string declaration = std::string("var ") + ERROR_VAR + " = Exception {};";
  if (pk_compile_buffer(process.pkc, declaration.c_str(), nullptr, &exception) != PK_OK || exception != PK_NULL) {
    error.message = "ERROR: Cannot start the structure engine";
    error.text = take_output();
    return false;  // the compiler stays for another try; it cannot be freed safely twice
  }
  return true;
}

// ---- reading values

std::string string_of(pk_val v) { return v != PK_NULL && pk_val_kind(v) == PK_VAL_STRING ? pk_string_str(v) : ""; }

std::string unit_text(uint64_t unit_bits) {
  switch (unit_bits) {
    case 1: return "b";
    case 4: return "N";
    case 8: return "B";
    default: return std::to_string(unit_bits);
  }
}

// How a type is written: "uint<32>", "offset<uint<64>,B>", "Elf64_Shdr[]".
std::string type_text(pk_val type) {
  if (type == PK_NULL) return "";
  switch (pk_type_code(type)) {
    case PK_TYPE_INT:
    case PK_TYPE_UINT:
      return std::string(pk_type_code(type) == PK_TYPE_INT ? "int<" : "uint<") +
             std::to_string(pk_uint_value(pk_integral_type_size(type))) + ">";
    case PK_TYPE_OFFSET:
      return "offset<" + type_text(pk_offset_type_base_type(type)) + "," +
             unit_text(pk_uint_value(pk_offset_type_unit(type))) + ">";
    case PK_TYPE_STRING: return "string";
    case PK_TYPE_ARRAY: return type_text(pk_array_type_etype(type)) + "[]";
    case PK_TYPE_STRUCT: {
      const std::string name = string_of(pk_struct_type_name(type));
      return name.empty() ? "struct" : name;
    }
    case PK_TYPE_ANY: return "any";
    default: return "";
  }
}

// The message of an exception the compiler's code raised.
void exception_error(pk_val exception, StructureError& error) {
  const pk_val code_val = pk_struct_ref_field_value(exception, "code");
  const int64_t code = code_val != PK_NULL ? pk_int_value(code_val) : -1;
  const std::string name = string_of(pk_struct_ref_field_value(exception, "name"));
  const std::string msg = string_of(pk_struct_ref_field_value(exception, "msg"));
  const std::string location = string_of(pk_struct_ref_field_value(exception, "location"));
  if (code == PK_EC_EOF)
    error.message = "ERROR: End of buffer" + (msg.empty() ? std::string() : " " + msg);
  else if (code == PK_EC_CONSTRAINT && !msg.empty())
    error.message = "ERROR: " + msg;
  else
    error.message = "ERROR: " + (name.empty() ? std::string("exception") : name) + (msg.empty() ? "" : ": " + msg);
  error.text = error.message + (location.empty() ? "" : " at " + location);
}

}  // namespace

// ---- the engine

class PokeEngine final : public StructureEngine {
 public:
  PokeEngine() { process.in_use = true; }
  ~PokeEngine() override {
    unmap();
    process.in_use = false;
  }
  PokeEngine(const PokeEngine&) = delete;
  PokeEngine& operator=(const PokeEngine&) = delete;

  void add_search_dir(const std::string& dir) override {
    if (dir.empty() || dir.find(':') != std::string::npos) return;  // the path's separator
    search_dirs_.push_back(dir);
  }

  bool load_file(const std::string& path, StructureError& error) override {
    if (std::FILE* f = std::fopen(path.c_str(), "r")) {
      std::fclose(f);
    } else {
      error.message = "ERROR: Cannot read " + path;
      error.file = path;
      return false;
    }
    set_load_path();
    start_call();
    pk_val exception = PK_NULL;
    const int rc = pk_compile_file(process.pkc, path.c_str(), &exception);
    return loaded(rc, exception, "ERROR: Cannot compile " + path, error);
  }

  bool load_module(const std::string& name, StructureError& error) override {
    if (!poke_name_ok(name, true)) {
      error.message = "ERROR: Not a description's name: " + name;
      return false;
    }
    set_load_path();
    start_call();
    pk_val exception = PK_NULL;
    const std::string statement = "load " + name + ";";
    const int rc = pk_compile_buffer(process.pkc, statement.c_str(), nullptr, &exception);
    return loaded(rc, exception, "ERROR: Cannot load " + name, error);
  }

  std::vector<std::string> struct_types() override {
    std::vector<std::string> names;
    pk_decl_map(process.pkc, PK_DECL_KIND_TYPE, note_type, &names);
    std::vector<std::string> structs;
    for (const std::string& name : names)
      if (is_struct_type(name)) structs.push_back(name);
    std::sort(structs.begin(), structs.end());
    return structs;
  }

  bool map(StructureSource& source, const std::string& type, uint64_t bit_offset, ByteOrder order,
           size_t element_limit, StructureField& root, StructureError& error) override {
    unmap();
    if (!poke_name_ok(type, false)) {
      error.message = "ERROR: Not a type name: " + type;
      return false;
    }
    if (!open_space(source, error)) return false;
    element_limit_ = element_limit;
    pk_set_endian(process.pkc, order == ByteOrder::LITTLE ? PK_ENDIAN_LSB : PK_ENDIAN_MSB);
    map_var_ = MAP_VAR_PREFIX + type;
    start_call();
    if (!(process.mappable_types.count(type) != 0 ? remap(type, bit_offset, error) : declare(type, bit_offset, error))) {
      unmap();
      return false;
    }
    // A description may set the byte order while it maps (an ELF header's
    // data byte does); its writes use the same.
    endian_ = pk_endian(process.pkc);
    const pk_val value = pk_decl_val(process.pkc, map_var_.c_str());
    StructureField tree;
    walk(value, "", "", true, pk_uint_value(pk_val_boffset(value)), tree);
    root = std::move(tree);
    return true;
  }

  bool elements(const std::string& lvalue, uint64_t first, uint64_t count, std::vector<StructureField>& out,
                StructureError& error) override {
    pk_val array = PK_NULL;
    if (!value_at(lvalue, array, error)) return false;
    start_call();
    if (pk_val_kind(array) != PK_VAL_ARRAY) {
      error.message = "ERROR: Not an array: " + lvalue;
      return false;
    }
    const uint64_t n = pk_uint_value(pk_array_nelem(array));
    const uint64_t base = pk_uint_value(pk_val_boffset(array));
    const bool mapped = pk_val_mapped_p(array) != 0;
    std::vector<StructureField> got;
    for (uint64_t i = first; i < n && i - first < count; ++i) {
      StructureField element;
      const uint64_t b = pk_uint_value(pk_array_elem_boffset(array, i));
      const std::string index = std::string(1, '[').append(std::to_string(i)).append("]");  // (a false -Wrestrict in GCC 12)
      walk(pk_array_elem_value(array, i), index, lvalue + index, true, mapped ? b : base + b, element);
      got.push_back(std::move(element));
    }
    if (process.stopped) return stopped(error);
    out = std::move(got);
    return true;
  }

  bool assign(const std::string& lvalue, const std::string& literal, StructureError& error) override {
    if (!poke_literal_ok(literal)) {
      error.message = "ERROR: Not a number, string or offset: " + literal;
      return false;
    }
    if (!mapped(lvalue, error)) return false;
    const std::string statement = map_var_ + lvalue + " = " + literal + ";";
    start_call();
    pk_set_endian(process.pkc, endian_);
    pk_val value = PK_NULL;
    pk_val exception = PK_NULL;
    const int rc = pk_compile_statement(process.pkc, statement.c_str(), nullptr, &value, &exception);
    if (process.write_refused) {
      take_output();
      error.message = "ERROR: Buffer can not be modified";
      return false;
    }
    return succeeded(rc, exception, "ERROR: Cannot assign " + literal, error);
  }

  void unmap() override {
    if (space_ < 0) return;
    // Lets the collector take the old value; only a map sets the root again.
    if (!map_var_.empty() && pk_decl_p(process.pkc, map_var_.c_str(), PK_DECL_KIND_VAR))
      pk_decl_set_val(process.pkc, map_var_.c_str(), pk_make_int(0, 32));
    map_var_.clear();
    if (pk_ios ios = pk_ios_search_by_id(process.pkc, space_)) pk_ios_close(process.pkc, ios);
    take_output();
    space_ = -1;
    process.source = nullptr;
  }

 private:
  // The load path: the user's directories, then the system's descriptions;
  // never the current directory, whose files would stand in for them.
  void set_load_path() {
    std::string path;
    for (const std::string& dir : search_dirs_) path += dir + ":";
    path += SYSTEM_PICKLES;
    pk_decl_set_val(process.pkc, "load_path", pk_make_string(path.c_str()));
  }

  static void note_type(int, const char*, const char* name, const char*, int, int, int, int, pk_val, void* data) {
    if (process.runtime_types.count(name) == 0) static_cast<std::vector<std::string>*>(data)->push_back(name);
  }

  // Whether a declared type is a struct, and whether it pretty-prints,
  // learnt once per name from the compiler's own description of it.
  bool is_struct_type(const std::string& name) {
    auto known = process.struct_types.find(name);
    if (known != process.struct_types.end()) return known->second;
    pk_val value = PK_NULL;
    pk_val exception = PK_NULL;
    const std::string code = "typeof (" + name + ").code == PK_TYPE_STRUCT";
    const int rc = pk_compile_expression(process.pkc, code.c_str(), nullptr, &value, &exception);
    take_output();
    const bool is_struct = rc == PK_OK && exception == PK_NULL && value != PK_NULL &&
                           pk_val_kind(value) == PK_VAL_INT && pk_int_value(value) != 0;
    process.struct_types[name] = is_struct;
    return is_struct;
  }

  bool pretty_prints(const std::string& name) {
    if (name.empty() || !poke_name_ok(name, false)) return false;
    auto known = process.pretty_types.find(name);
    if (known != process.pretty_types.end()) return known->second;
    pk_val names = PK_NULL;
    pk_val exception = PK_NULL;
    const std::string code = "typeof (" + name + ").mnames";
    const int rc = pk_compile_expression(process.pkc, code.c_str(), nullptr, &names, &exception);
    take_output();
    bool found = false;
    if (rc == PK_OK && exception == PK_NULL && names != PK_NULL && pk_val_kind(names) == PK_VAL_ARRAY) {
      const uint64_t n = pk_uint_value(pk_array_nelem(names));
      for (uint64_t i = 0; i < n && !found; ++i) found = string_of(pk_array_elem_value(names, i)) == "_print";
    }
    process.pretty_types[name] = found;
    return found;
  }

  // After a load: new types may stand in for old names.
  bool loaded(int rc, pk_val exception, const std::string& fallback, StructureError& error) {
    process.pretty_types.clear();
    process.mappable_types.clear();
    process.struct_types.clear();
    return succeeded(rc, exception, fallback, error);
  }

  bool succeeded(int rc, pk_val exception, const std::string& fallback, StructureError& error) {
    const std::string said = take_output();
    if (process.stopped) return stopped(error);
    if (rc != PK_OK) {
      poke_compile_error(said, fallback, error);
      return false;
    }
    if (exception != PK_NULL) {
      exception_error(exception, error);
      return false;
    }
    return true;
  }

  static bool stopped(StructureError& error) {
    error.message = "Mapping stopped";
    error.text = error.message;
    return false;
  }

  void start_call() {
    process.stopped = false;
    process.write_refused = false;
    process.reads_since_check = 0;
    process.bytes_since_check = 0;
  }

  static std::string place(uint64_t bit_offset) {
    return bit_offset % 8 == 0 ? std::to_string(bit_offset / 8) + "#B" : std::to_string(bit_offset) + "#b";
  }

  // The first map of type: declares its root by mapping it, then the
  // function that maps it again and keeps what stopped it in ERROR_VAR.
  bool declare(const std::string& type, uint64_t bit_offset, StructureError& error) {
    const std::string declaration =
        "var " + map_var_ + " = " + type + " @ " + std::to_string(space_) + " : " + place(bit_offset) + ";";
    pk_val exception = PK_NULL;
    int rc = pk_compile_buffer(process.pkc, declaration.c_str(), nullptr, &exception);
    if (!succeeded(rc, exception, "ERROR: Cannot map " + type, error)) return false;
    const std::string function = "fun " + std::string(REMAP_FUN_PREFIX) + type +
                                 " = (int<32> space, uint<64> bits) int<32>: { try { " + map_var_ + " = " + type +
                                 " @ space : bits#b; return 0; } catch (Exception e) { " + ERROR_VAR +
                                 " = e; return 1; } }";
    rc = pk_compile_buffer(process.pkc, function.c_str(), nullptr, &exception);
    take_output();
    if (rc == PK_OK && exception == PK_NULL) process.mappable_types.insert(type);
    return true;
  }

  bool remap(const std::string& type, uint64_t bit_offset, StructureError& error) {
    const pk_val function = pk_decl_val(process.pkc, (REMAP_FUN_PREFIX + type).c_str());
    pk_val failed = PK_NULL;
    const int rc = pk_call(process.pkc, function, &failed, 2, pk_make_int(space_, 32), pk_make_uint(bit_offset, 64));
    const std::string said = take_output();
    if (process.stopped) return stopped(error);
    if (rc != PK_OK || failed == PK_NULL) {
      error.message = "ERROR: Cannot map " + type;
      error.text = said;
      return false;
    }
    if (pk_int_value(failed) != 0) {
      exception_error(pk_decl_val(process.pkc, ERROR_VAR), error);
      return false;
    }
    return true;
  }

  // Opens a fresh IO space over source and makes it the mapping's.
  bool open_space(StructureSource& source, StructureError& error) {
    process.opening = HANDLER_PREFIX + std::to_string(process.next_space++);
    process.source = &source;
    space_ = pk_ios_open(process.pkc, process.opening.c_str(), PK_IOS_F_READ | PK_IOS_F_WRITE, 1);
    process.opening.clear();
    take_output();
    if (space_ == PK_IOS_NOID) {
      space_ = -1;
      process.source = nullptr;
      error.message = "ERROR: Cannot open the buffer for the structure engine";
      return false;
    }
    return true;
  }

  bool mapped(const std::string& lvalue, StructureError& error) {
    if (space_ < 0) {
      error.message = "ERROR: Nothing is mapped";
      return false;
    }
    if (!poke_lvalue_ok(lvalue)) {
      error.message = "ERROR: Not a field: " + lvalue;
      return false;
    }
    return true;
  }

  // The value at lvalue of the mapping, reached step by step from its root:
  // running an expression would map an array again, all of it.
  bool value_at(const std::string& lvalue, pk_val& value, StructureError& error) {
    if (!mapped(lvalue, error)) return false;
    value = pk_decl_val(process.pkc, map_var_.c_str());
    for (size_t at = 0; at < lvalue.size() && value != PK_NULL;) {
      const size_t next = std::min(lvalue.find_first_of(".[", at + 1), lvalue.size());
      const std::string step = lvalue.substr(at + 1, next - at - 1 - (lvalue[at] == '[' ? 1 : 0));
      if (lvalue[at] == '.') {
        value = pk_val_kind(value) == PK_VAL_STRUCT ? pk_struct_ref_field_value(value, step.c_str()) : PK_NULL;
      } else {
        const uint64_t index = std::strtoull(step.c_str(), nullptr, 10);
        value = pk_val_kind(value) == PK_VAL_ARRAY && index < pk_uint_value(pk_array_nelem(value))
                    ? pk_array_elem_value(value, index)
                    : PK_NULL;
      }
      at = next;
    }
    if (value == PK_NULL) {
      error.message = "ERROR: No field " + lvalue;
      return false;
    }
    return true;
  }

  // The value as the compiler prints it, pretty-printers on, in one line.
  std::string printed(pk_val v, int depth = 0) {
    pk_val exception = PK_NULL;
    take_output();
    pk_print_val_with_params(process.pkc, v, depth, PK_PRINT_FLAT, 10, 0, 0, PK_PRINT_F_PPRINT, &exception);
    std::string text = take_output();
    if (exception != PK_NULL) return "";
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
  }

  // Copies v and what it holds into out; bit is v's place in the buffer,
  // lvalue the path that names it, unless an anonymous field lies on the way
  // (reachable false: no path names it).
  void walk(pk_val v, const std::string& name, const std::string& lvalue, bool reachable, uint64_t bit,
            StructureField& out) {
    out.name = name;
    out.lvalue = reachable ? lvalue : "";
    out.bit_offset = bit;
    out.bit_size = pk_sizeof(v);
    out.type_name = type_text(pk_typeof(v));
    const bool mapped_value = pk_val_mapped_p(v) != 0;
    switch (pk_val_kind(v)) {
      case PK_VAL_INT:
      case PK_VAL_UINT:
        out.kind = FieldKind::INTEGER;
        integer_of(v, out);
        out.printed = printed(v);
        break;
      case PK_VAL_OFFSET:
        out.kind = FieldKind::OFFSET;
        integer_of(pk_offset_magnitude(v), out);
        out.unit_bits = pk_uint_value(pk_offset_unit(v));
        out.printed = printed(v);
        break;
      case PK_VAL_STRING:
        out.kind = FieldKind::STRING;
        out.printed = printed(v);
        break;
      case PK_VAL_ARRAY: {
        out.kind = FieldKind::ARRAY;
        const uint64_t n = pk_uint_value(pk_array_nelem(v));
        out.element_count = n;
        out.complete = n <= element_limit_;
        for (uint64_t i = 0; i < n && i < element_limit_ && !process.stopped; ++i) {
          StructureField element;
          const uint64_t b = pk_uint_value(pk_array_elem_boffset(v, i));
          const std::string index = "[" + std::to_string(i) + "]";
          walk(pk_array_elem_value(v, i), index, lvalue + index, reachable, mapped_value ? b : bit + b, element);
          out.children.push_back(std::move(element));
        }
        break;
      }
      case PK_VAL_STRUCT: {
        out.kind = FieldKind::STRUCT;
        if (out.type_name == "struct") {
          // An anonymous type: its printing shows whether it has a printer.
          std::string text = printed(v, 1);
          if (text.compare(0, 1, "{") != 0 && text.compare(0, 7, "struct ") != 0) out.printed = std::move(text);
        } else if (pretty_prints(out.type_name)) {
          out.printed = printed(v);
        }
        const uint64_t n = pk_uint_value(pk_struct_nfields(v));
        for (uint64_t i = 0; i < n && !process.stopped; ++i) {
          const pk_val field = pk_struct_field_value(v, i);
          if (field == PK_NULL) continue;  // an optional field that is absent
          const std::string field_name = string_of(pk_struct_field_name(v, i));
          const uint64_t b = pk_uint_value(pk_struct_field_boffset(v, i));
          StructureField child;
          walk(field, field_name, lvalue + "." + field_name, reachable && !field_name.empty(),
               mapped_value ? b : bit + b, child);
          out.children.push_back(std::move(child));
        }
        out.element_count = out.children.size();
        break;
      }
      default:
        out.kind = FieldKind::OTHER;
        break;
    }
  }

  static void integer_of(pk_val v, StructureField& out) {
    out.is_signed = pk_val_kind(v) == PK_VAL_INT;
    out.bits = out.is_signed ? static_cast<uint64_t>(pk_int_value(v)) : pk_uint_value(v);
  }

  std::vector<std::string> search_dirs_;
  int space_ = -1;             // the mapping's IO space, -1 when nothing is mapped
  std::string map_var_;        // the mapping's root
  enum pk_endian endian_ = PK_ENDIAN_LSB;  // the byte order the mapping ended in
  size_t element_limit_ = 0;   // children walked of an array
};

std::unique_ptr<StructureEngine> structure_engine_make(StructureError& error) {
  if (process.in_use) {
    error.message = "ERROR: The structure engine is already in use";
    error.text = error.message;
    return nullptr;
  }
  if (!compiler_ready(error)) return nullptr;
  return std::make_unique<PokeEngine>();
}

}  // namespace zimb
