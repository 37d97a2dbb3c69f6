// The keyboard macro over a whole editor: what a definition records, replay
// with a count and with recorded replies, a replay that meets a question the
// recording never saw, the refusals, Ctl-G between passes and the word limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/macro.h"
#include "edit_fixture.h"
#include "platform/scripted_machine.h"
#include "store/buffer.h"
#include "unit/files/temp_dir.h"

namespace zimb {
namespace {

using test::counting;
using test::cursor;
using test::fill;
using test::ScriptedEditor;

constexpr KeyCode KEY_MOVE_FORW_CHAR = 0x146;
constexpr KeyCode KEY_MOVE_TO_BYTE = 0x447;

std::vector<uint16_t> recorded(const ScriptedEditor& s, size_t words) {
  const auto& b = s.ed.macro.macro_buffer;
  return std::vector<uint16_t>(b.begin(), b.begin() + static_cast<long>(words));
}

// The buffer holds n counting bytes, shown in ASCII so that move-forw-char
// moves by one byte.
void bytes_in_ascii(ScriptedEditor& s, size_t n) {
  fill(s, counting(n));
  test::use_format(s, RT_ASCII, RS_BYTE);
}

// "Ctl-F Ctl-F ..." n times.
std::string forw_chars(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "Ctl-F ";
  return keys;
}

// Runs macro-execute as the key would, keeping its result; a replay that
// wants keys the script does not hold fails the test instead of hanging.
Result run_execute(ScriptedEditor& s, int16_t f, int16_t n) {
  try {
    return macro_execute(s.ed, f, n, 0x445);
  } catch (const ScriptExhausted&) {
    ADD_FAILURE() << "the replay read the keyboard";
    return FALSE;
  }
}

TEST(Macro, RecordsKeysAndArgumentsAndReplaysThemCountTimes) {
  ScriptedEditor s;
  bytes_in_ascii(s, 200);
  s.keys("Ctl-X,( Ctl-F Ctl-U 4 Ctl-F Ctl-X,)").run();
  EXPECT_EQ(s.echo(), "End macro");
  EXPECT_EQ(s.ed.macro.macro_record, MACRO_NONE);
  EXPECT_EQ(recorded(s, 5), (std::vector<uint16_t>{KEY_MOVE_FORW_CHAR, KEY_CTL_U, 4, KEY_MOVE_FORW_CHAR, KEY_MACRO_END}));
  EXPECT_EQ(cursor(s), 5u);

  s.keys("Ctl-U 3 Ctl-X,E").run();
  EXPECT_EQ(cursor(s), 20u);
  EXPECT_EQ(s.ed.macro.macro_play, MACRO_NONE);
  EXPECT_EQ(run_execute(s, 1, 2), TRUE);
  EXPECT_EQ(cursor(s), 30u);
  // A count of 0 or less replays nothing.
  EXPECT_EQ(run_execute(s, 1, 0), TRUE);
  EXPECT_EQ(run_execute(s, 1, -2), TRUE);
  EXPECT_EQ(cursor(s), 30u);
}

TEST(Macro, StartShowsItsMessage) {
  ScriptedEditor s;
  EXPECT_EQ(macro_start(s.ed, 0, 1, 0x428), TRUE);
  EXPECT_EQ(s.echo(), "Start macro");
  EXPECT_EQ(s.ed.macro.macro_record, 0);
}

TEST(Macro, ReplyIsRecordedAndReplayedWithoutAPrompt) {
  ScriptedEditor s;
  bytes_in_ascii(s, 200);
  s.keys("Ctl-X,( Ctl-X,G").type("20").keys("Return Ctl-F Ctl-X,)").run();
  EXPECT_EQ(recorded(s, 6), (std::vector<uint16_t>{KEY_MOVE_TO_BYTE, '2', '0', 0, KEY_MOVE_FORW_CHAR, KEY_MACRO_END}));
  EXPECT_EQ(cursor(s), 0x21u);

  test::place(s, 0x90);
  s.machine.clear_output();
  EXPECT_EQ(run_execute(s, 0, 1), TRUE);
  EXPECT_EQ(cursor(s), 0x21u);
  EXPECT_EQ(s.machine.output().find("Goto byte number"), std::string::npos);
}

// A macro that reads a file into the current buffer was recorded while that
// buffer was unchanged; replayed over a changed buffer, the read asks
// "Discard changes". The recording holds no answer, so the replay stops with
// ABORT and the changes stay. The words behind the end are laid out by an
// older, longer macro so that reading on would answer the question "y".
TEST(Macro, QuestionNotAskedWhileRecordingStopsTheReplay) {
  test::TempDir dir;
  const std::string path = dir.file("a");
  test::write_file(path, {0xAA, 0xBB, 0xCC});
  const size_t len = path.size();
  ScriptedEditor s;

  // Older macro: a move-to-byte reply of len + 2 zeros, so that its 0 word
  // lies just behind the newer macro's end key, then "y" and an empty reply.
  s.keys("Ctl-X,( Ctl-X,G").type(std::string(len + 2, '0')).keys("Return y Ctl-X,G Return Ctl-X,)").run();
  ASSERT_EQ(s.ed.macro.macro_buffer[len + 3], 0);
  ASSERT_EQ(s.ed.macro.macro_buffer[len + 4], 'y');
  ASSERT_EQ(s.ed.macro.macro_buffer[len + 6], 0);

  s.keys("Ctl-X,( Ctl-X,Ctl-R").type(path).keys("Return Ctl-X,)").run();
  ASSERT_EQ(s.ed.macro.macro_buffer[len + 2], KEY_MACRO_END);
  EXPECT_EQ(test::contents(s), (test::Bytes{0xAA, 0xBB, 0xCC}));

  s.keys("5").run();
  ASSERT_NE(s.ed.store.current_buffer->b_flags & BF_CHANGED, 0);
  const test::Bytes changed = test::contents(s);
  ASSERT_NE(changed, (test::Bytes{0xAA, 0xBB, 0xCC}));

  EXPECT_EQ(run_execute(s, 0, 1), ABORT);
  EXPECT_EQ(test::contents(s), changed);
  EXPECT_NE(s.ed.store.current_buffer->b_flags & BF_CHANGED, 0);
  EXPECT_EQ(s.ed.macro.macro_play, MACRO_NONE);
}

// A command that ignores its reply's result still ends the replay with ABORT
// when its question was not in the recording; and insert-literally finds no
// byte past the end either.
TEST(Macro, ReaderPastTheEndAbortsWhateverTheCommandReturns) {
  struct Case {
    const char* what;
    std::vector<uint16_t> words;  // the recording, up to its end: a command key, then what it reads
    MacroWord read;               // the kind of the words it reads
  };
  const Case cases[] = {
      {"move-to-byte, its reply cut off", {KEY_MOVE_TO_BYTE, '4'}, MacroWord::Reply},
      {"move-to-byte, no reply at all", {KEY_MOVE_TO_BYTE}, MacroWord::Reply},
      {"insert-literally, no byte", {0x151}, MacroWord::Literal},
  };
  for (const Case& c : cases) {
    ScriptedEditor s;
    bytes_in_ascii(s, 64);
    MacroState& m = s.ed.macro;
    // Behind the end: words that would make a complete, harmful replay.
    m.macro_buffer.fill(0);
    m.macro_kind.fill(c.read);
    m.macro_kind[0] = MacroWord::Key;
    for (size_t i = 0; i < c.words.size(); ++i) m.macro_buffer[i] = c.words[i];
    m.macro_buffer[c.words.size()] = '1';
    m.macro_end = static_cast<int>(c.words.size());
    EXPECT_EQ(run_execute(s, 0, 1), ABORT) << c.what;
    EXPECT_EQ(cursor(s), 0u) << c.what;
    EXPECT_EQ(test::contents(s), counting(64)) << c.what;
    EXPECT_EQ(m.macro_play, MACRO_NONE) << c.what;
  }
}

// A macro that kills another buffer, then types on. Replayed when the
// question "Discard changes" comes up only now, the keys recorded after the
// kill do not answer it: the replay stops with ABORT and the buffer stays.
// The other way round, an answer recorded to a question not asked now is not
// run as keys (its "y" would be typed into the data).
TEST(Macro, RecordedKeysAndRepliesAnswerOnlyTheirOwnReaders) {
  struct Case {
    const char* what;
    bool changed_while_recording;
    bool changed_on_replay;
    bool other_kept;
  };
  const Case cases[] = {
      {"a question the recording never saw", false, true, true},
      {"a recorded answer to a question not asked", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedEditor s;
    bytes_in_ascii(s, 4);
    // A buffer "other", changed or not, not shown in a window.
    auto make_other = [&s](bool changed) {
      s.keys("Ctl-X,B").type("other").keys("Return").run();
      if (changed) s.ed.store.current_buffer->b_flags |= BF_CHANGED;
      s.keys("Ctl-X,B").type("main").keys("Return").run();
      ASSERT_EQ(s.ed.store.current_buffer->b_bname, "main");
    };
    make_other(c.changed_while_recording);
    // Kill it, then type "y" into main and go to byte 0 (a reply of "0").
    s.keys("Ctl-X,( Ctl-X,K").type("other").keys("Return");
    if (c.changed_while_recording) s.type("y\r");
    s.keys("y Ctl-X,G 0 Return Ctl-X,)").run();
    ASSERT_EQ(buffer_find(s.ed, "other", false), nullptr);
    const test::Bytes before = test::contents(s);
    ASSERT_EQ(before, (test::Bytes{'y', 0, 1, 2, 3}));

    make_other(c.changed_on_replay);
    EXPECT_EQ(run_execute(s, 0, 1), ABORT);
    EXPECT_EQ(test::contents(buffer_find(s.ed, "main", false)), before) << "nothing typed into main";
    EXPECT_EQ(buffer_find(s.ed, "other", false) != nullptr, c.other_kept);
    EXPECT_EQ(s.ed.macro.macro_play, MACRO_NONE);
    if (c.changed_on_replay) {
      EXPECT_EQ(s.machine.screen_row(24).substr(0, 27), "Discard changes [y/n]? ^G  ");
    }
  }
}

TEST(Macro, RefusalsAndEmptiedMacros) {
  struct Case {
    const char* keys;
    const char* echo;
    bool still_recording;
    uint32_t cursor_after_replay;  // after Ctl-X,E typed once more
  };
  const Case cases[] = {
      // Nothing was ever recorded: the empty macro's word 0 is no key.
      {"", "ERROR: bad key = 00, 0", false, 0},
      {"Ctl-X,)", "Not now", false, 0},
      {"Ctl-X,( Ctl-F Ctl-X,(", "Not now", true, 1},
      {"Ctl-X,( Ctl-F Ctl-X,E", "Not now", true, 1},
      // Ctl-G as a key and in a reply empties the macro: replay does nothing.
      {"Ctl-X,( Ctl-F Ctl-G", "", false, 1},
      {"Ctl-X,( Ctl-F Ctl-X,G 1 Ctl-G", "", false, 1},
  };
  for (const Case& c : cases) {
    ScriptedEditor s;
    bytes_in_ascii(s, 64);
    s.keys(c.keys).run();
    if (*c.keys != '\0') {
      EXPECT_EQ(s.echo(), c.echo) << c.keys;
    }
    EXPECT_EQ(s.ed.macro.macro_record != MACRO_NONE, c.still_recording) << c.keys;
    if (c.still_recording) continue;
    s.keys("Ctl-X,E").run();
    EXPECT_EQ(cursor(s), c.cursor_after_replay) << c.keys;
    if (*c.keys == '\0') {
      EXPECT_EQ(s.echo(), c.echo);
    }
  }
  // The direct results: FALSE for the refusals, TRUE for an emptied macro.
  ScriptedEditor s;
  EXPECT_EQ(macro_end(s.ed, 0, 1, 0x429), FALSE);
  EXPECT_EQ(run_execute(s, 0, 1), ABORT);
  s.keys("Ctl-X,( Ctl-G").run();
  EXPECT_EQ(s.ed.macro.macro_buffer[0], KEY_MACRO_END);
  EXPECT_EQ(run_execute(s, 0, 1), TRUE);
  s.keys("Ctl-X,(").run();
  EXPECT_EQ(macro_start(s.ed, 0, 1, 0x428), FALSE);
  EXPECT_EQ(macro_execute(s.ed, 0, 1, 0x445), FALSE);
}

// A macro command recorded inside a macro answers "Not now" on replay and
// stops it, so the keys after it do not run and a count does not go on.
TEST(Macro, MacroCommandInsideAMacroStopsTheReplay) {
  ScriptedEditor s;
  bytes_in_ascii(s, 64);
  s.keys("Ctl-X,( Ctl-F Ctl-X,E Ctl-F Ctl-X,)").run();
  EXPECT_EQ(cursor(s), 2u);
  EXPECT_EQ(run_execute(s, 1, 3), FALSE);
  EXPECT_EQ(s.echo(), "Not now");
  EXPECT_EQ(cursor(s), 3u);
}

TEST(Macro, CtlGBetweenPassesStopsACountedReplay) {
  ScriptedEditor s;
  bytes_in_ascii(s, 64);
  s.keys("Ctl-X,( Ctl-F Ctl-X,)").run();
  s.keys("Ctl-U 5 Ctl-X,E Ctl-G").run();
  EXPECT_EQ(cursor(s), 2u);  // one pass, and the Ctl-G was taken by the replay
  EXPECT_EQ(s.machine.keys_left(), 0u);

  s.keys("Ctl-G");
  EXPECT_EQ(run_execute(s, 1, 5), ABORT);
  EXPECT_EQ(cursor(s), 3u);
}

// Any other key waits for the command loop and runs after the last pass,
// whole: an ANSI byte and a PC key's two bytes alike.
TEST(Macro, OtherKeysTypedDuringAReplayWaitForTheLoop) {
  struct Case {
    ConsoleKind kind;
    const char* key;
  };
  const Case cases[] = {{ConsoleKind::Ansi, "Ctl-F"}, {ConsoleKind::Ibm, "East"}};
  for (const Case& c : cases) {
    ScriptedEditor s(c.kind);
    bytes_in_ascii(s, 64);
    s.keys("Ctl-X,( Ctl-F Ctl-X,)").run();
    s.keys("Ctl-U 3 Ctl-X,E").keys(c.key).run();
    EXPECT_EQ(cursor(s), 5u) << c.key;
    EXPECT_EQ(s.echo(), "") << c.key;
  }
}

// Past 250 words the next key other than macro-end is not run: the macro is
// emptied and recording stops, silently. macro-end itself, with an argument,
// still fits; a reply must fit within 253 words.
TEST(Macro, WordLimit) {
  struct Case {
    int moves;            // Ctl-F keys recorded first
    const char* then;     // keys typed next
    bool ended;           // the definition finished with macro-end
    uint32_t cursor;      // after the keys
  };
  const Case cases[] = {
      {251, "Ctl-F", false, 251},
      {251, "Ctl-U 2 Ctl-X,)", true, 251},
      {250, "Ctl-X,G 1 2 Return", false, 250},
      {249, "Ctl-X,G 1 2 Return Ctl-X,)", true, 0x12},
  };
  for (const Case& c : cases) {
    ScriptedEditor s;
    bytes_in_ascii(s, 600);
    s.keys("Ctl-X,(").keys(forw_chars(c.moves)).keys(c.then).run();
    EXPECT_EQ(s.ed.macro.macro_record, MACRO_NONE) << c.moves << " " << c.then;
    EXPECT_EQ(cursor(s), c.cursor) << c.moves << " " << c.then;
    if (c.ended) {
      EXPECT_EQ(s.echo(), "End macro") << c.then;
      EXPECT_NE(s.ed.macro.macro_buffer[0], KEY_MACRO_END) << c.then;
    } else {
      EXPECT_EQ(s.echo(), "") << c.then;
      EXPECT_EQ(s.ed.macro.macro_buffer[0], KEY_MACRO_END) << c.then;
    }
  }
}

}  // namespace
}  // namespace zimb
