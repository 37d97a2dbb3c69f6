// The command loop over a whole editor: start-up, the numeric argument, the
// refusals of execute, auto-save counting, the macro-length guard and quitting.
#include <gtest/gtest.h>

#include "core/command_table.h"
#include "scripted_editor.h"
#include "term/screen_output.h"

namespace zimb {
namespace {

using test::ScriptedEditor;

// A command that remembers how it was called, bound to a key no default uses.
struct ProbeCalls {
  int count = 0;
  int16_t f = -1;
  int64_t n = -1;
  KeyCode key = 0;
};
ProbeCalls probe;  // the one place a test command can leave its observations

Result probe_cmd(Editor&, int16_t f, int64_t n, KeyCode key) {
  ++probe.count;
  probe.f = f;
  probe.n = n;
  probe.key = key;
  return TRUE;
}

constexpr KeyCode PROBE_KEY = 0x551;  // Ctl-X,Ctl-Q

// Clears the record, so counts start from 0 for each editor. The CF_ flags decide which refusals
// and which counting apply to the probe, and it must be added before its key is sent.
void add_probe(Editor& ed, uint8_t flags) {
  probe = {};
  command_add(ed, PROBE_KEY, probe_cmd, "test-probe", flags);
}

TEST(StartUp, NoFilesGivesOneBufferMainAndAnEmptyEchoLine) {
  ScriptedEditor s;
  s.run();
  ASSERT_FALSE(s.exited);
  ASSERT_NE(s.ed.store.current_buffer, nullptr);
  EXPECT_EQ(s.ed.store.current_buffer->b_bname, "main");
  EXPECT_EQ(s.ed.store.buffer_list, s.ed.store.current_buffer);
  EXPECT_EQ(s.ed.store.buffer_list->b_next, s.ed.store.save_buffer);
  EXPECT_EQ(s.ed.store.save_buffer->b_bname, "save-buffer");
  EXPECT_EQ(s.echo(), "");
  EXPECT_EQ(s.row(23).substr(0, 12), "ZIMB  I main");
  EXPECT_EQ(s.ed.screen.virtual_screen[23].v_color, ATTR_BOLD_INVERSE);  // the current window's
  EXPECT_EQ(s.machine.screen_row(23), s.row(23));
}

// "Ctl-U" then the digits of a count as key names, "1 2" for 12.
std::string argument_keys(const std::string& digits) {
  std::string keys = "Ctl-U";
  for (char d : digits) keys += std::string(" ") + d;
  return keys;
}

// Ctl-U repeated count times.
std::string ctl_u_times(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += i == 0 ? "Ctl-U" : " Ctl-U";
  return keys;
}

TEST(CommandLoop, NumericArgument) {
  struct Case {
    std::string keys;
    int16_t f;
    int64_t n;
  };
  const Case cases[] = {
      {"", 0, 1},
      {"Ctl-U", 1, 4},
      {"Ctl-U Ctl-U Ctl-U", 1, 64},
      {"Ctl-U 1 2", 1, 12},
      {"Ctl-U - 3", 1, -3},
      {"Ctl-U -", 1, 0},
      {"Ctl-U Ctl-U 5", 1, 5},
      // The count never wraps: these were 99999 - 2^17, 0 and 10 in 16 bits.
      {argument_keys("99999"), 1, 99999},
      {argument_keys("65536"), 1, 65536},
      {argument_keys("65546"), 1, 65546},
      {argument_keys("9223372036854775807"), 1, INT64_MAX},
      {argument_keys("-9223372036854775807"), 1, -INT64_MAX},
      {argument_keys("00000000000000000000000042"), 1, 42},  // leading zeros add no size
      {ctl_u_times(31), 1, int64_t{1} << 62},
  };
  for (const Case& c : cases) {
    ScriptedEditor s;
    add_probe(s.ed, 0);
    const std::string keys = c.keys.empty() ? "Ctl-X,Ctl-Q" : c.keys + " Ctl-X,Ctl-Q";
    s.keys(keys).run();
    EXPECT_EQ(probe.count, 1) << keys;
    EXPECT_EQ(probe.f, c.f) << keys;
    EXPECT_EQ(probe.n, c.n) << keys;
    EXPECT_EQ(probe.key, PROBE_KEY) << keys;
  }
}

// A count past 2^63 - 1 is refused as its digit is typed: the rest of the
// argument and its command key are dropped, nothing runs, and the next key
// is a command of its own again.
TEST(CommandLoop, ArgumentTooLargeIsRefusedAndRunsNothing) {
  const std::string too_large[] = {
      argument_keys("9223372036854775808"),
      argument_keys("-9223372036854775808"),
      argument_keys("12345678901234567890"),
      argument_keys("99999999999999999999999"),
      ctl_u_times(32),
  };
  for (const std::string& keys : too_large) {
    ScriptedEditor s;
    add_probe(s.ed, 0);
    s.keys(keys + " Ctl-X,Ctl-Q").run();
    EXPECT_EQ(probe.count, 0) << keys;
    EXPECT_EQ(s.echo(), "ERROR: Argument too large") << keys;
    s.keys("Ctl-X,Ctl-Q").run();
    EXPECT_EQ(probe.count, 1) << keys;
    EXPECT_EQ(probe.f, 0) << keys;
    EXPECT_EQ(probe.n, 1) << keys;
  }
}

TEST(CommandLoop, UnboundKeyBeepsAndNamesTheKey) {
  ScriptedEditor s;
  // Drops the output of the start-up, so a bell found below belongs to this key.
  s.machine.clear_output();
  s.bytes("\x1b[A").run();
  EXPECT_EQ(s.echo(), "ERROR: bad key = FN,A, 741");
  EXPECT_NE(s.machine.output().find('\a'), std::string::npos);
  EXPECT_EQ(s.ed.store.last_flag, 0);
}

// The key that clears the message is not swallowed, as the probe's count of 1 shows.
TEST(CommandLoop, AMessageStaysUntilTheNextKeyWhichStillRuns) {
  ScriptedEditor s;
  add_probe(s.ed, 0);
  s.keys("Esc,Ctl-V").run();
  EXPECT_EQ(s.echo(), "ZIMB, Ver 1.32,  11/07/91");
  EXPECT_EQ(s.machine.screen_row(24).substr(0, 25), "ZIMB, Ver 1.32,  11/07/91");
  s.keys("Ctl-X,Ctl-Q").run();
  EXPECT_EQ(s.echo(), "");
  EXPECT_EQ(probe.count, 1);
}

// Each stage sets up just one reason to refuse, so the message or bell can only come from that
// one.
TEST(Execute, RefusalsOfReadOnlySizeLockedAndPatternEntry) {
  ScriptedEditor s;
  add_probe(s.ed, CF_CHANGE | CF_RESIZE);
  s.ed.store.current_buffer->b_flags |= BF_READONLY;
  // Set to a value other than 0, so that a refusal which reset the flags would be noticed.
  s.ed.store.last_flag = TF_KILL;
  s.keys("Ctl-X,Ctl-Q").run();
  EXPECT_EQ(probe.count, 0);
  EXPECT_EQ(s.echo(), "ERROR: Buffer can not be modified");
  EXPECT_EQ(s.ed.store.last_flag, TF_KILL);  // a refusal keeps the previous flags
  EXPECT_EQ(s.ed.store.mod_count, 0);

  // Assigned, not or-ed in: a read-only flag left over would bring the earlier refusal instead.
  s.ed.store.current_buffer->b_flags = BF_SIZELOCK;
  s.keys("Ctl-X,Ctl-Q").run();
  EXPECT_EQ(probe.count, 0);
  EXPECT_EQ(s.echo(), "ERROR: Buffer size can not be changed");

  s.ed.store.current_buffer->b_flags = 0;
  s.ed.pattern.mode = PatternMode::SEARCH;
  s.machine.clear_output();
  // A refused command still returns TRUE here, so only the bell and the unchanged count show that
  // it did not run.
  EXPECT_EQ(execute(s.ed, PROBE_KEY, 0, 1), TRUE);
  EXPECT_EQ(probe.count, 0);
  EXPECT_NE(s.machine.output().find('\a'), std::string::npos);
  EXPECT_EQ(execute(s.ed, 0x147, 0, 1), ABORT);  // abort-cmd may run while a pattern is typed
}

// With a limit of 3 the first two changing commands only raise the count to 2; the third triggers
// the save and sets the count back to 0.
TEST(Execute, AutoSaveAfterTheThresholdOfChangingCommands) {
  ScriptedEditor s;
  add_probe(s.ed, CF_CHANGE);
  s.keys("Esc,A").type("3\r").run();
  EXPECT_EQ(s.ed.store.auto_save_on, 3);
  EXPECT_EQ(s.ed.store.mod_limit, 3);
  s.keys("Ctl-X,Ctl-Q Ctl-X,Ctl-Q").run();
  EXPECT_EQ(s.ed.store.mod_count, 2);
  EXPECT_EQ(s.echo(), "");
  s.machine.clear_output();
  s.keys("Ctl-X,Ctl-Q").run();
  EXPECT_EQ(s.ed.store.mod_count, 0);
  EXPECT_EQ(s.echo(), "ok");
  EXPECT_NE(s.machine.output().find('\a'), std::string::npos);
  EXPECT_NE(s.machine.output().find("Doing auto buffer flush"), std::string::npos);
}

// Text that is no number counts as 0. A negative reply turns the saving off but leaves a limit of
// 500, and a reply too large is held at 32767, whereas a numeric argument wraps.
TEST(AutoSave, RepliesThatTurnItOff) {
  struct Case {
    const char* reply;
    int16_t on;
    int16_t limit;
  };
  const Case cases[] = {{"7\r", 7, 7}, {"0\r", 0, 0}, {"abc\r", 0, 0}, {"-5\r", 0, 500}, {"99999\r", 32767, 32767}};
  for (const Case& c : cases) {
    ScriptedEditor s;
    s.keys("Esc,A").type(c.reply).run();
    EXPECT_EQ(s.ed.store.auto_save_on, c.on) << c.reply;
    EXPECT_EQ(s.ed.store.mod_limit, c.limit) << c.reply;
  }
}

TEST(MacroGuard, AFullDefinitionIsAbandonedWithoutRunningTheKey) {
  ScriptedEditor s;
  add_probe(s.ed, 0);
  // Sets the recording position to the length at which a definition counts as full, without typing
  // that many keys.
  s.ed.macro.macro_record = 251;
  s.keys("Ctl-X,Ctl-Q").run();
  EXPECT_EQ(probe.count, 0);
  EXPECT_EQ(s.ed.macro.macro_record, MACRO_NONE);
  EXPECT_EQ(s.ed.macro.macro_buffer[0], KEY_MACRO_END);
  EXPECT_EQ(s.echo(), "");

  s.ed.macro.macro_record = 0;
  s.keys("Ctl-U 4 Ctl-X,Ctl-Q").run();
  EXPECT_EQ(probe.count, 1);
  // Three cells are used: Ctl-U, the argument as the number 4 and not as a character code, and the
  // key itself.
  EXPECT_EQ(s.ed.macro.macro_record, 3);
  EXPECT_EQ(s.ed.macro.macro_buffer[0], KEY_CTL_U);
  EXPECT_EQ(s.ed.macro.macro_buffer[1], 4);
  EXPECT_EQ(s.ed.macro.macro_buffer[2], PROBE_KEY);
}

TEST(Quit, QuitNoSaveEndsAtOnceWithoutChanges) {
  for (const char* keys : {"Ctl-X,Ctl-C", "Ctl-C", "Ctl-X,Ctl-E"}) {
    // A new editor for each key, since the one before has ended.
    ScriptedEditor s;
    s.keys(keys).run();
    EXPECT_TRUE(s.exited) << keys;
    EXPECT_EQ(s.exit_status, 0) << keys;
  }
}

// "n" goes back to editing, and a reply that is neither "y" nor "n" makes the question come again,
// so "x" and then "y" still quits.
TEST(Quit, AChangedBufferIsConfirmedFirst) {
  ScriptedEditor s;
  s.ed.store.current_buffer->b_flags |= BF_CHANGED;
  s.keys("Ctl-X,Ctl-C").type("n\r").run();
  EXPECT_FALSE(s.exited);
  EXPECT_EQ(s.machine.screen_row(24).substr(0, 20), "quit-no-save [y/n]? ");
  s.keys("Ctl-X,Ctl-C").type("x\ry\r").run();
  EXPECT_TRUE(s.exited);

  ScriptedEditor t;
  t.ed.store.current_buffer->b_flags |= BF_CHANGED;
  t.keys("Ctl-U Ctl-X,Ctl-C").run();  // with an argument it does not ask
  EXPECT_TRUE(t.exited);
}

TEST(Abort, AbortCmdIsSilentAndEmptiesAMacroBeingRecorded) {
  ScriptedEditor s;
  s.ed.macro.macro_record = 5;
  // A leftover key in the first cell, so that the end mark expected below must have been written
  // by the abort.
  s.ed.macro.macro_buffer[0] = 0x146;
  s.machine.clear_output();
  s.keys("Ctl-G").run();
  EXPECT_EQ(s.ed.macro.macro_record, MACRO_NONE);
  EXPECT_EQ(s.ed.macro.macro_buffer[0], KEY_MACRO_END);
  EXPECT_EQ(s.echo(), "");
  EXPECT_EQ(s.machine.output().find('\a'), std::string::npos);
}

}  // namespace
}  // namespace zimb
