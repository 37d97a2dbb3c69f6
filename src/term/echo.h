// The echo line: messages, prompts with a small reply editor and name
// completion, yes/no questions and the pause that waits for Ctl-G.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "defs.h"

namespace zimb {

struct Editor;

void echo_message(Editor& ed, const char* text);
void echo_clear(Editor& ed);
// The argument of a prompt: a 16-bit number for %d/%o/%x, a text for %s.
struct EchoArg {
  const int16_t* number = nullptr;
  const char* text = nullptr;
};
Result echo_reply(Editor& ed, const char* prompt, char* buf, int size, EchoArg arg = {});
// With EF_COMPLETE in flags a space completes the reply among the command names.
Result echo_read(Editor& ed, const char* prompt, char* buf, int size, uint16_t flags, EchoArg arg = {});
// The same, a space completing among the given names instead (and accepting
// the reply when only one name starts with it).
Result echo_read_choice(Editor& ed, const char* prompt, char* buf, int size, uint16_t flags,
                        const std::vector<const char*>& choices, EchoArg arg = {});
Result echo_yesno(Editor& ed, const char* question);
// A consistency report (something that should never happen): shown on the
// echo line as an error, kept for standard error, and the whole screen is
// redrawn at the next update, so nothing is left written over it.
void echo_report(Editor& ed, const std::string& text);
void echo_pause(Editor& ed, const char* text);
void echo_putc(Editor& ed, uint8_t c);
// Shows again, on a redrawn screen, the prompt and reply being typed, or puts
// the cursor back on the prompt drawn as a message (nothing when neither).
void echo_show_reply(Editor& ed);
// A prompt drawn as a message puts the cursor on its echo-line column, where
// a redrawn screen puts it again, until echo_prompt_done.
void echo_prompt_cursor(Editor& ed, int col);
void echo_prompt_done(Editor& ed);
void echo_format(Editor& ed, const char* prompt, EchoArg arg);
// The colour of the physical echo row while the terminal's row is unknown: no
// row is ever drawn in it, so the next send of the echo row rewrites it all.
constexpr uint16_t ECHO_ROW_UNKNOWN = 0;
// Marks the terminal's echo row as unknown after it was written directly (as
// the reply editor does), so that the next message rewrites the whole row.
void echo_row_unknown(Editor& ed);

}  // namespace zimb
