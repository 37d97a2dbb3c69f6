// The echo line: messages, the reply editor's keys, name completion, yes/no,
// the pause, replies recorded into and replayed from the macro, and what the
// terminal's bottom row shows afterwards.
#include "term/echo.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "display/screen.h"
#include "editor.h"
#include "platform/scripted_machine.h"
#include "term/screen_output.h"

namespace zimb::test {
namespace {

// A scripted console that hands out whole key codes, as the command core's
// key reader would, and counts the abort-cmd calls the echo line makes.
struct KeyedMachine : ScriptedMachine {
  // Separate from the byte script filled by push_bytes(): replies take their keys here through the
  // get_key hook, while the pause test feeds bytes.
  std::deque<KeyCode> keys;
  int aborts = 0;
};

// The cast is unchecked and holds only because EchoRig builds its editor on a KeyedMachine.
KeyedMachine& keyed(Editor& ed) { return *static_cast<KeyedMachine*>(ed.machine); }

KeyCode next_key(Editor& ed) {
  KeyedMachine& m = keyed(ed);
  // Running out of keys throws instead of waiting, so a reply that still wants input ends the
  // call. The completion tests use this to look at the row in the middle of a reply.
  if (m.keys.empty()) throw ScriptExhausted();
  KeyCode k = m.keys.front();
  m.keys.pop_front();
  return k;
}

// What abort-cmd does to a macro being recorded: empty it and stop.
Result fake_abort(Editor& ed, int16_t, int64_t, KeyCode) {
  ++keyed(ed).aborts;
  if (ed.macro.macro_record != MACRO_NONE) {
    ed.macro.macro_buffer[0] = KEY_MACRO_END;
    ed.macro.macro_record = MACRO_NONE;
  }
  return ABORT;
}

// The list is chosen for completion: two names share "save-", "help" is the only one under "he",
// and "quit-no-save" stands twice to make a full name that is still not a unique match.
std::vector<const char*> fake_names(const Editor&) {
  return {"save-all-buffers", "help", "quit-no-save", "save-mark-to-cursor", "search-forw", "quit-no-save"};
}

// These codes do not fit in a byte. Typed plainly, the reply editor is expected to ignore them;
// after Ctl-Q, CTL_A becomes the byte 0x01.
constexpr KeyCode CTL_A = 0x141;
constexpr KeyCode CTL_F = 0x146;
constexpr KeyCode ESC_A = 0x241;
constexpr KeyCode PC_F1 = 0x1BB;

// Joins an editor to the keyed console and the fake hooks, so a test queues its keys first, calls
// the echo function, and then reads the reply, the bottom row and the macro state. Each rig starts
// with fresh state.
class EchoRig {
 public:
  EchoRig() {
    ed.hooks.get_key = next_key;
    ed.hooks.abort_cmd = fake_abort;
    ed.hooks.command_names = fake_names;
    ed.hooks.echo_row_out = echo_row_out;
    vt_init(ed);
    // Cleared after vt_init so that no full redraw is pending; a later update_screen then has to
    // rely on the changed flag of the row.
    ed.screen.screen_garbage = false;
  }

  void type(const std::string& text) {
    // The cast keeps a byte such as 0xE9 from being sign-extended into a different key code where
    // char is signed.
    for (char c : text) machine.keys.push_back(static_cast<uint8_t>(c));
  }
  void type(std::initializer_list<KeyCode> codes) {
    for (KeyCode k : codes) machine.keys.push_back(k);
  }

  std::string echo_row() const { return machine.screen_row(24); }

  // Must stay declared before ed, which is constructed from it.
  KeyedMachine machine;
  Editor ed{machine};
  char buf[80] = {};
};

// Screen rows come back at full width, so expected text is filled with blanks; this also proves
// that nothing of an older text is left behind.
std::string padded(std::string s) {
  s.resize(SCREEN_COLS, ' ');
  return s;
}

// ---------------------------------------------------------------- messages

TEST(EchoMessage, ShowsAtOnceAndCutsAt80Columns) {
  EchoRig rig;
  // The change from a to b at column 70 shows which part survives: 70 a's and the first 10 b's.
  const std::string hundred = std::string(70, 'a') + std::string(30, 'b');
  echo_message(rig.ed, hundred.c_str());
  EXPECT_EQ(rig.echo_row(), hundred.substr(0, 80));
  EXPECT_EQ(rig.ed.echo.echo_used, 1);
  echo_message(rig.ed, "short");
  EXPECT_EQ(rig.echo_row(), padded("short"));
  echo_clear(rig.ed);
  EXPECT_EQ(rig.echo_row(), padded(""));
  EXPECT_EQ(rig.ed.echo.echo_used, 0);
}

// A control byte never reaches the terminal raw: it shows as a caret pair,
// and a pair that meets the last column keeps only its caret.
TEST(EchoMessage, ControlBytesShowAsCaretPairs) {
  EchoRig rig;
  echo_message(rig.ed, "a\x01z\x7f");
  const VideoRow& row = rig.ed.screen.virtual_screen[24];
  // The four bytes take 1 + 2 + 1 + 2 = 6 columns, and the seventh must be blank.
  EXPECT_EQ(std::string(row.v_text.data(), 7), "a^Az^? ");
  // The 79 x's fill columns 0 to 78, which leaves one column for the two-character pair of the
  // escape byte.
  echo_message(rig.ed, (std::string(79, 'x') + "\x1b").c_str());
  EXPECT_EQ(row.v_text[79], '^');
  EXPECT_EQ(row.v_color, 1);
}

// The line end a message's text carries ends the message: it is never shown,
// while a line end inside it (a file name may hold one) is a caret pair.
TEST(EchoMessage, TheLineEndOfAMessageIsNotShown) {
  // Just one line end is taken off, and CR LF counts as one. Of two newlines the last goes and the
  // first shows as ^J; a lone newline leaves an empty row.
  EchoRig rig;
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {{"46 special keys bound\n", "46 special keys bound"},
               {"ends in CR LF\r\n", "ends in CR LF"},
               {"reading <a\nb>", "reading <a^Jb>"},
               {"two line ends\n\n", "two line ends^J"},
               {"\n", ""}};
  for (const auto& c : cases) {
    echo_message(rig.ed, c.text);
    EXPECT_EQ(rig.echo_row(), padded(c.shown)) << c.shown;
  }
}

// ------------------------------------------------------------ reply editor

struct ReadCase {
  const char* what;
  std::vector<KeyCode> keys;
  std::string reply;  // the buffer up to its terminator
  Result result;
  std::string shown;  // the echo row afterwards
};

// A quoted control key is one byte in the reply but two columns on the row, so erasing has to keep
// both in step. Quoted Space stores a zero byte: the row goes on to show "^@c", but the reply read
// as a C string ends at "ab". An empty reply returns FALSE.
TEST(EchoRead, EditingKeys) {
  const KeyCode BS = KEY_BACKSPACE, RET = KEY_RETURN, Q = KEY_CTL_Q;
  const ReadCase cases[] = {
      {"backspace then more", {'a', 'b', 'c', BS, 'd', RET}, "abd", TRUE, "Name: abd"},
      {"return alone", {RET}, "", FALSE, "Name: "},
      {"rubout erases too", {'a', 'b', KEY_RUBOUT, RET}, "a", TRUE, "Name: a"},
      {"backspace on nothing", {BS, 'a', RET}, "a", TRUE, "Name: a"},
      {"quoted Ctl-A shows as a caret pair", {Q, CTL_A, RET}, "\x01", TRUE, "Name: ^A"},
      {"one backspace removes both columns", {'x', Q, CTL_A, BS, RET}, "x", TRUE, "Name: x"},
      {"quoted Return is data", {Q, RET, RET}, "\r", TRUE, "Name: ^M"},
      {"quoted Space ends the text", {'a', 'b', Q, ' ', 'c', RET}, "ab", TRUE, "Name: ab^@c"},
      {"Ctl-U erases the whole reply", {'a', Q, CTL_A, 'b', KEY_CTL_U, 'c', RET}, "c", TRUE, "Name: c"},
      {"other keys are ignored", {'x', CTL_F, ESC_A, PC_F1, 'y', RET}, "xy", TRUE, "Name: xy"},
      {"high bytes are characters", {0xE9, RET}, "\xE9", TRUE, "Name: \xE9"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    EchoRig rig;
    for (KeyCode k : c.keys) rig.machine.keys.push_back(k);
    EXPECT_EQ(echo_reply(rig.ed, "Name: ", rig.buf, 80), c.result);
    EXPECT_EQ(std::string(rig.buf), c.reply);
    EXPECT_EQ(rig.echo_row(), padded(c.shown));
    // The closing Return must have been read too, or it would answer the next question.
    EXPECT_TRUE(rig.machine.keys.empty());
    EXPECT_EQ(rig.ed.echo.echo_used, 1);
  }
}

// A size of 80 leaves room for 79 characters and the terminator, so 6 of the 85 keys are dropped.
// The row has its own limit: 3 columns of prompt and 77 of reply. Return still ends a full reply.
TEST(EchoRead, AFullBufferTakesNoMoreAndNothingRunsOffTheRow) {
  EchoRig rig;
  rig.type(std::string(85, 'k'));
  rig.type({KEY_RETURN});
  EXPECT_EQ(echo_reply(rig.ed, "N: ", rig.buf, 80), TRUE);
  EXPECT_EQ(std::string(rig.buf), std::string(79, 'k'));
  EXPECT_EQ(rig.echo_row(), "N: " + std::string(77, 'k'));
  EXPECT_EQ(rig.machine.screen_row(23), padded(""));  // the bottom row never scrolled

  // The array behind it is larger, so only the size passed in can stop the reply at three
  // characters.
  EchoRig small;
  small.type("abcd");
  small.type({KEY_RETURN});
  EXPECT_EQ(echo_reply(small.ed, "N: ", small.buf, 4), TRUE);
  EXPECT_EQ(std::string(small.buf), "abc");
}

TEST(EchoRead, CtlGAbortsAndLeavesItsCaretPair) {
  EchoRig rig;
  rig.type("ab");
  rig.type({KEY_CTL_G});
  EXPECT_EQ(echo_reply(rig.ed, "Name: ", rig.buf, 80), ABORT);
  EXPECT_EQ(rig.echo_row(), padded("Name: ab^G"));
  EXPECT_EQ(rig.machine.aborts, 1);
}

TEST(EchoRead, ReturnEndsTheLineWithACarriageReturnOnlyWhenAsked) {
  EchoRig rig;
  rig.type({'a', KEY_RETURN});
  EXPECT_EQ(echo_reply(rig.ed, "N: ", rig.buf, 80), TRUE);
  EXPECT_EQ(rig.machine.output().back(), '\r');
  // Without this the carriage return of the first reply would still be found by the search below.
  rig.machine.clear_output();
  rig.type({'a', KEY_RETURN});
  EXPECT_EQ(echo_read(rig.ed, "N: ", rig.buf, 80, EF_NEW), TRUE);
  EXPECT_EQ(rig.machine.output().find('\r'), std::string::npos);
}

TEST(EchoRead, WithoutNewLineAPromptContinuesTheEchoRow) {
  EchoRig rig;
  echo_message(rig.ed, "Bind");
  rig.type({'k', KEY_RETURN});
  // With no flags the prompt starts where the message ended. The blank between "Bind" and "to:" is
  // put in by the echo line, as neither text holds one.
  EXPECT_EQ(echo_read(rig.ed, "to:", rig.buf, 80, 0), TRUE);
  EXPECT_EQ(rig.echo_row(), padded("Bind to:k"));
}

TEST(EchoFormat, Conversions) {
  struct Case {
    const char* prompt;
    int16_t number;
    const char* text;
    const char* shown;
  };
  // Numbers are shown as 16 bits in hexadecimal, so -1 gives FFFF, while %d keeps the sign. An
  // unknown conversion such as %q shows its letter and drops the percent sign.
  const Case cases[] = {
      {"n=%d", 0, nullptr, "n=0"},       {"n=%d.", 1234, nullptr, "n=1234."},
      {"n=%d", -12, nullptr, "n=-12"},   {"%x", 255, nullptr, "FF"},
      {"%o", 8, nullptr, "10"},          {"%x", -1, nullptr, "FFFF"},
      {"%s [y/n]? ", 0, "Quit", "Quit [y/n]? "},
      {"100%% %q", 0, nullptr, "100% q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    EchoRig rig;
    EchoArg arg;
    // The number goes by address, so it has to outlive the call; here it belongs to the table.
    arg.number = &c.number;
    arg.text = c.text;
    rig.type({KEY_RETURN});
    EXPECT_EQ(echo_reply(rig.ed, c.prompt, rig.buf, 80, arg), FALSE);  // an empty reply
    EXPECT_EQ(rig.echo_row(), padded(c.shown));
  }
}

// -------------------------------------------------------------- completion

TEST(EchoComplete, SpaceCompletesCommandNames) {
  const uint16_t flags = EF_NEW | EF_COMPLETE | EF_CR;
  {
    SCOPED_TRACE("common prefix, then a unique name accepts at once");
    EchoRig rig;
    rig.type("save ");
    // "save" has two matches, so Space adds only the shared "-" and the editor asks for another
    // key, which is not there.
    EXPECT_THROW((void)echo_read(rig.ed, ": ", rig.buf, 80, flags), ScriptExhausted);
    EXPECT_EQ(rig.echo_row(), padded(": save-"));
    rig.machine.keys.clear();
    // No Return is queued: if the unique match did not end the reply by itself, the call would
    // throw.
    rig.type("save-a ");
    EXPECT_EQ(echo_read(rig.ed, ": ", rig.buf, 80, flags), TRUE);
    EXPECT_EQ(std::string(rig.buf), "save-all-buffers");
    EXPECT_EQ(rig.echo_row(), padded(": save-all-buffers"));
  }
  {
    SCOPED_TRACE("no match: Space does nothing");
    EchoRig rig;
    rig.type("x ");
    rig.type({KEY_RETURN});
    EXPECT_EQ(echo_read(rig.ed, ": ", rig.buf, 80, flags), TRUE);
    EXPECT_EQ(std::string(rig.buf), "x");
  }
  {
    SCOPED_TRACE("a name that occurs twice completes but waits for Return");
    EchoRig rig;
    // Both matches are the same text, so the name is filled in whole, yet two matches are not a
    // unique one and the reply stays open.
    rig.type("qu ");
    EXPECT_THROW((void)echo_read(rig.ed, ": ", rig.buf, 80, flags), ScriptExhausted);
    EXPECT_EQ(rig.echo_row(), padded(": quit-no-save"));
  }
  {
    SCOPED_TRACE("completion stops at the buffer's size");
    EchoRig rig;
    // "help" needs five bytes with its terminator. Only "hel" fits in four, and the unique match
    // still ends the reply without Return.
    rig.type("he ");
    EXPECT_EQ(echo_read(rig.ed, ": ", rig.buf, 4, flags), TRUE);
    EXPECT_EQ(std::string(rig.buf), "hel");
  }
}

// ----------------------------------------------------------------- yes/no

TEST(EchoYesNo, AsksUntilAnswered) {
  EchoRig rig;
  // "x" and an empty reply are not answers, so the question is put twice more before "Yes" settles
  // it. The empty key queue afterwards proves that all three replies were read.
  rig.type({'x', KEY_RETURN, KEY_RETURN, 'Y', 'e', 's', KEY_RETURN});
  EXPECT_EQ(echo_yesno(rig.ed, "Discard changes"), TRUE);
  EXPECT_TRUE(rig.machine.keys.empty());
  EXPECT_EQ(rig.echo_row(), padded("Discard changes [y/n]? Yes"));

  rig.type({'n', KEY_RETURN});
  EXPECT_EQ(echo_yesno(rig.ed, "Discard changes"), FALSE);
  // Ctl-G wins over the y already typed.
  rig.type({'y', KEY_CTL_G});
  EXPECT_EQ(echo_yesno(rig.ed, "Discard changes"), ABORT);
}

// ------------------------------------------------------------------ pause

TEST(EchoPause, WaitsForCtlGBetweenTwoBeeps) {
  EchoRig rig;
  // The bytes before Ctl-G are read and passed over; they neither end the pause nor show on the
  // row.
  rig.machine.push_bytes("ab\x07z");
  echo_pause(rig.ed, "ERROR: disk full");
  EXPECT_EQ(rig.echo_row(), padded("ERROR: disk full  Hit Ctl-G to continue"));
  EXPECT_EQ(rig.machine.bell_count(), 2);
  EXPECT_EQ(rig.machine.keys_left(), 1u);  // the z typed after Ctl-G stays
  EXPECT_EQ(rig.ed.echo.echo_used, 1);

  rig.machine.push_bytes("\x07");
  // The message alone fills the row, so the hint about Ctl-G is cut off entirely.
  echo_pause(rig.ed, std::string(100, 'e').c_str());
  EXPECT_EQ(rig.echo_row(), std::string(80, 'e'));
}

// ------------------------------------------------------------------ macro

TEST(EchoMacro, RepliesAreRecordedAsWordsEndedByZero) {
  EchoRig rig;
  // macro_record is the index of the next free word. Two characters and the closing zero move it
  // from 10 to 13; the Return itself is not stored.
  rig.ed.macro.macro_record = 10;
  rig.type({'a', 0xE9, KEY_RETURN});
  EXPECT_EQ(echo_reply(rig.ed, "N: ", rig.buf, 80), TRUE);
  const auto& words = rig.ed.macro.macro_buffer;
  EXPECT_EQ(words[10], 'a');
  EXPECT_EQ(words[11], 0xE9);
  EXPECT_EQ(words[12], 0);
  EXPECT_EQ(rig.ed.macro.macro_record, 13);

  // Only the text is recorded: a quoted NUL ends it.
  rig.type({'b', KEY_CTL_Q, ' ', 'c', KEY_RETURN});
  // Recording stops at the quoted NUL, so 'c' is left out: 'b' goes to word 13, the zero to 14,
  // and the next free word is 15.
  EXPECT_EQ(echo_reply(rig.ed, "N: ", rig.buf, 80), TRUE);
  EXPECT_EQ(words[13], 'b');
  EXPECT_EQ(words[14], 0);
  EXPECT_EQ(rig.ed.macro.macro_record, 15);
}

TEST(EchoMacro, AReplyThatDoesNotFitAbortsTheMacro) {
  {
    SCOPED_TRACE("250 words used: three more reach the limit and fit");
    EchoRig rig;
    // "ab" needs three words with its zero, and 250 + 3 = 253 is still accepted.
    rig.ed.macro.macro_record = 250;
    rig.type({'a', 'b', KEY_RETURN});
    EXPECT_EQ(echo_reply(rig.ed, "N: ", rig.buf, 80), TRUE);
    EXPECT_EQ(rig.ed.macro.macro_record, 253);
    EXPECT_EQ(rig.machine.aborts, 0);
  }
  {
    SCOPED_TRACE("251 words used: no room");
    EchoRig rig;
    // One word further, 251 + 3 = 254 is too many. The macro is aborted through the hook, and word
    // 251 stays 0, so no part of the reply is written.
    rig.ed.macro.macro_record = 251;
    rig.type({'a', 'b', KEY_RETURN});
    EXPECT_EQ(echo_reply(rig.ed, "N: ", rig.buf, 80), ABORT);
    EXPECT_EQ(rig.machine.aborts, 1);
    EXPECT_EQ(rig.ed.macro.macro_record, MACRO_NONE);
    EXPECT_EQ(rig.ed.macro.macro_buffer[251], 0);
  }
  {
    SCOPED_TRACE("a completed name is recorded like a typed one");
    EchoRig rig;
    rig.ed.macro.macro_record = 0;
    rig.type("he ");
    EXPECT_EQ(echo_read(rig.ed, ": ", rig.buf, 80, EF_NEW | EF_COMPLETE), TRUE);
    // "help" takes words 0 to 3 and its zero takes word 4, although only "he" and Space were
    // typed.
    EXPECT_EQ(rig.ed.macro.macro_record, 5);
    EXPECT_EQ(rig.ed.macro.macro_buffer[3], 'p');
  }
}

TEST(EchoMacro, ReplayUsesTheRecordedReplyAndShowsNothing) {
  EchoRig rig;
  auto& words = rig.ed.macro.macro_buffer;
  // Four replies in a row: "foo", an empty one, one word wider than a byte, and "long". Their
  // zeros are at words 3, 4, 6 and 11, so macro_play goes 4, 5, 7 and 12.
  const uint16_t recorded[] = {'f', 'o', 'o', 0, 0, 0x1E9, 0, 'l', 'o', 'n', 'g', 0};
  std::copy(std::begin(recorded), std::end(recorded), words.begin());
  rig.ed.macro.macro_kind.fill(MacroWord::Reply);
  rig.ed.macro.macro_play = 0;
  // Drops whatever setting up the rig sent, so the final check sees only the output of the
  // replays.
  rig.machine.clear_output();

  EXPECT_EQ(echo_reply(rig.ed, "N: ", rig.buf, 80), TRUE);
  EXPECT_EQ(std::string(rig.buf), "foo");
  EXPECT_EQ(rig.ed.macro.macro_play, 4);
  EXPECT_EQ(echo_reply(rig.ed, "N: ", rig.buf, 80), FALSE);
  EXPECT_EQ(std::string(rig.buf), "");
  EXPECT_EQ(echo_reply(rig.ed, "N: ", rig.buf, 80), TRUE);
  EXPECT_EQ(std::string(rig.buf), "\xE9");  // the low byte of the word
  // A recorded reply longer than the buffer is cut to fit and consumed whole.
  EXPECT_EQ(echo_reply(rig.ed, "N: ", rig.buf, 3), TRUE);
  EXPECT_EQ(std::string(rig.buf), "lo");
  EXPECT_EQ(rig.ed.macro.macro_play, 12);
  EXPECT_EQ(rig.machine.output(), "");
}

TEST(EchoMacro, AMacroWithoutAnEndingZeroWordCannotLoopYesNo) {
  EchoRig rig;
  // A reply of x's is neither yes nor no, so the question would be asked again; the end of the
  // recording has to stop it.
  rig.ed.macro.macro_buffer.fill('x');
  rig.ed.macro.macro_kind.fill(MacroWord::Reply);
  rig.ed.macro.macro_play = 0;
  EXPECT_EQ(echo_yesno(rig.ed, "Quit"), ABORT);
}

// A question whose reply is not next in the recording (a command key or a
// literal byte is) is not answered: ABORT, the word stays, and the question
// shows as if Ctl-G had answered it.
TEST(EchoMacro, ReplayAnswersOnlyWithRecordedReplies) {
  for (MacroWord next : {MacroWord::Key, MacroWord::Literal, MacroWord::Argument}) {
    EchoRig rig;
    MacroState& m = rig.ed.macro;
    // The words spell a valid yes, so only the kind of the first word can be the reason for
    // refusing it.
    const uint16_t recorded[] = {'y', 0};
    std::copy(std::begin(recorded), std::end(recorded), m.macro_buffer.begin());
    m.macro_kind[0] = next;
    m.macro_kind[1] = MacroWord::Reply;
    m.macro_play = 0;
    EXPECT_EQ(echo_yesno(rig.ed, "Discard changes"), ABORT);
    EXPECT_EQ(m.macro_play, 0);
    EXPECT_TRUE(m.play_overrun);
    EXPECT_EQ(rig.echo_row(), padded("Discard changes [y/n]? ^G"));
  }
}

// ------------------------------------------------- the row after a reply

// The reply editor writes to the terminal directly; a later, shorter message
// must not leave the tail of the answered prompt on the screen.
TEST(EchoAfterReply, AShorterMessageLeavesNoTraceOfTheAnsweredPrompt) {
  EchoRig rig;
  rig.type("out.bin");
  rig.type({KEY_RETURN});
  EXPECT_EQ(echo_reply(rig.ed, "Write file: ", rig.buf, 80), TRUE);
  EXPECT_EQ(rig.echo_row(), padded("Write file: out.bin"));
  echo_message(rig.ed, "ok");
  EXPECT_EQ(rig.echo_row(), padded("ok"));
  // The cursor is left after the message, where a continued prompt goes.
  rig.type({'z', KEY_RETURN});
  // The message after a reply must also leave the cursor position right: the prompt has to start
  // after "ok", not where the longer answered prompt ended.
  EXPECT_EQ(echo_read(rig.ed, "then:", rig.buf, 80, 0), TRUE);
  EXPECT_EQ(rig.echo_row(), padded("ok then:z"));
  echo_message(rig.ed, "ok");
  EXPECT_EQ(rig.echo_row(), padded("ok"));

  rig.type({'x', KEY_RETURN});
  EXPECT_EQ(echo_reply(rig.ed, "Buffer: ", rig.buf, 80), TRUE);
  echo_clear(rig.ed);
  EXPECT_EQ(rig.echo_row(), padded(""));

  // The same through a screen update that sends a changed echo row.
  rig.type({'y', KEY_RETURN});
  EXPECT_EQ(echo_reply(rig.ed, "Buffer: ", rig.buf, 80), TRUE);
  // Changes the row in memory directly, without echo_message, so that update_screen alone has to
  // clear the answered prompt from the terminal.
  VideoRow& row = rig.ed.screen.virtual_screen[24];
  std::fill(row.v_text.begin(), row.v_text.end(), ' ');
  row.v_text[0] = 'k';
  // Marks the row as changed, which is what makes the update send it.
  row.v_flags |= VFCHG;
  update_screen(rig.ed);
  EXPECT_EQ(rig.echo_row(), padded("k"));
}

}  // namespace
}  // namespace zimb::test
