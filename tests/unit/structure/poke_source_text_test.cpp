// What the structure engine lets through to its compiler, and how it reads
// the compiler's error text.
#include "structure/poke_source_text.h"

#include <gtest/gtest.h>

namespace zimb {
namespace {

TEST(PokeLiteral, TakesNumbersStringsAndOffsetsOnly) {
  for (const char* good : {"0", "-12", "0x1f", "0X1FU", "0xffUL", "0o17", "0b1010", "1_000", "255UB", "7LU",
                           "\"\"", "\"a b\"", "\"q\\\"uote\\n\"", "16#B", "-3#b", "2#KiB", "0x10#Elf64_Shdr", "4#8"}) {
    EXPECT_TRUE(poke_literal_ok(good)) << good;
  }
  for (const char* bad : {"", "-", "1+1", "e_shnum", "0x", "0b2", "_1", "1 ", " 1", "1;", "(1)", "f()", "1#", "#B",
                          "1#B+1", "\"a\" + \"b\"", "\"open", "\"a\"\"b\"", "\"tab\there\"", "1 # B",
                          "0; open (\"/etc/hostname\")", "1UU", "--1"}) {
    EXPECT_FALSE(poke_literal_ok(bad)) << bad;
  }
}

TEST(PokeLvalue, TakesFieldAndIndexStepsOnly) {
  for (const char* good : {"", ".ehdr", ".ehdr.e_flags", ".shdr[5].sh_offset", "[0]"})
    EXPECT_TRUE(poke_lvalue_ok(good)) << good;
  for (const char* bad : {"ehdr", ".ehdr.", ".shdr[i]", ".shdr[-1]", ".a = 1", ".a; b", ".a.b()", "[0x1]"})
    EXPECT_FALSE(poke_lvalue_ok(bad)) << bad;
}

TEST(PokeCompileError, GivesTheFirstErrorsFileLineAndMessage) {
  StructureError error;
  poke_compile_error("/home/u/.config/zimb/poke/mine.pk:12:5: error: undefined variable 'x'\n  var y = x;\n"
                     "      ^\nmine.pk:13:1: error: a later one\n",
                     "fallback", error);
  EXPECT_EQ(error.file, "/home/u/.config/zimb/poke/mine.pk");
  EXPECT_EQ(error.line, 12);
  EXPECT_EQ(error.message, "ERROR: mine.pk:12: undefined variable 'x'");

  StructureError typed;
  poke_compile_error("<stdin>:1:1: error: undefined variable 'Elf64_Nope'\nElf64_Nope @ 0#B\n", "fallback", typed);
  EXPECT_EQ(typed.file, "");
  EXPECT_EQ(typed.message, "ERROR: undefined variable 'Elf64_Nope'");

  StructureError silent;
  poke_compile_error("", "ERROR: Cannot load x", silent);
  EXPECT_EQ(silent.message, "ERROR: Cannot load x");
  EXPECT_EQ(silent.line, 0);
}

}  // namespace
}  // namespace zimb
