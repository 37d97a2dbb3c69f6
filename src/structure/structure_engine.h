// The structure engine: what the structure view asks of the library that
// knows binary formats (load descriptions, map a type at an address of a
// buffer, the tree of fields with their places and values, write a field).
// Only plain data crosses this interface, so nothing else in the program
// knows the library's API and another engine could stand beside this one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zimb {

enum class FieldKind : uint8_t { INTEGER, STRING, OFFSET, ARRAY, STRUCT, OTHER };

// One field of a mapped value, copied out of the engine: safe to keep.
struct StructureField {
  std::string name;          // "e_shoff"; "[5]" for an array element; "" when anonymous
  std::string type_name;     // as the engine names it: "uint<32>", "Elf64_Shdr", "Elf64_Shdr[]"
  FieldKind kind = FieldKind::OTHER;
  uint64_t bit_offset = 0;   // from the buffer's first byte; a byte's bits count from its top bit
  uint64_t bit_size = 0;
  bool is_signed = false;    // INTEGER and OFFSET: the magnitude's signedness
  uint64_t bits = 0;         // INTEGER and OFFSET: the value (its magnitude), two's complement
  uint64_t unit_bits = 0;    // OFFSET: bits in the offset's unit (8 for bytes)
  std::string printed;       // the value as the engine prints it (pretty-printers on), one line
  std::string lvalue;        // names the field from the mapping's root: ".ehdr.e_flags", ".shdr[5]"
  uint64_t element_count = 0;  // ARRAY: its elements; STRUCT: its fields
  bool complete = true;      // false when children holds only the first of the elements
  std::vector<StructureField> children;
};

// What went wrong, as the engine said it.
struct StructureError {
  std::string message;  // one line for the echo line
  std::string text;     // the engine's whole diagnostic text (a compile error with its source line)
  std::string file;     // a compile error's file, when the engine names one
  int line = 0;         // and its line
};

// The bytes a mapping reads and writes: a buffer, through the store.
class StructureSource {
 public:
  virtual ~StructureSource() = default;
  virtual uint64_t size() = 0;
  // Copies n bytes from at on; false when they are not all there.
  virtual bool read(uint64_t at, uint8_t* out, size_t n) = 0;
  // Stores n bytes at at (never past the end); false when refused.
  virtual bool write(uint64_t at, const uint8_t* bytes, size_t n) = 0;
  // The user asked to stop (Ctl-G); asked between the reads of a long mapping.
  virtual bool stop_asked() = 0;
};

enum class ByteOrder : uint8_t { LITTLE, BIG };

// One engine for the program's life at most at a time (see structure_engine_make).
class StructureEngine {
 public:
  virtual ~StructureEngine() = default;
  // Directories searched for descriptions named by module ("elf"), before the
  // system's own.
  virtual void add_search_dir(const std::string& dir) = 0;
  // Compiles a description file; false with what the engine said.
  virtual bool load_file(const std::string& path, StructureError& error) = 0;
  // Loads a description by module name ("elf", "mbr") through the search path.
  virtual bool load_module(const std::string& name, StructureError& error) = 0;
  // The struct types the loaded descriptions declare, sorted.
  virtual std::vector<std::string> struct_types() = 0;
  // Maps type at bit_offset of source with that byte order and makes root
  // its tree; arrays give at most element_limit children (complete false).
  // The mapping and the source are kept for elements() and assign() until
  // the next map() or unmap(). False with the error, root untouched.
  virtual bool map(StructureSource& source, const std::string& type, uint64_t bit_offset, ByteOrder order,
                   size_t element_limit, StructureField& root, StructureError& error) = 0;
  // Elements first to first + count - 1 of the array at lvalue of the mapping.
  virtual bool elements(const std::string& lvalue, uint64_t first, uint64_t count, std::vector<StructureField>& out,
                        StructureError& error) = 0;
  // Writes literal (a number, string or offset as the engine reads one; no
  // other text is taken) into the field at lvalue of the mapping, through the
  // source; the description's constraints hold. False with the error and no
  // byte written.
  virtual bool assign(const std::string& lvalue, const std::string& literal, StructureError& error) = 0;
  // Forgets the mapping and its source.
  virtual void unmap() = 0;
};

// The engine this build has. Null with error set when the program is built
// without one ("ERROR: Built without the structure view") or one cannot be
// made now.
std::unique_ptr<StructureEngine> structure_engine_make(StructureError& error);

}  // namespace zimb
