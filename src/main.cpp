// Program entry: pick the console from ZIMB_MACHINE, put the terminal in raw
// mode, run the editor until a quit command, and restore the terminal.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "editor.h"
#include "platform/host_machine.h"

int main(int argc, char** argv) {
  const char* machine_name = std::getenv("ZIMB_MACHINE");
  const auto kind = zimb::console_kind_from_name(machine_name ? machine_name : "");
  if (!kind) {
    std::fprintf(stderr, "zimb: ZIMB_MACHINE must be ansi, ibm, wang or wang-pc\n");
    return 2;
  }
  zimb::HostMachine host(*kind);
  const std::string why = host.start();
  if (!why.empty()) {
    std::fprintf(stderr, "zimb: %s\n", why.c_str());
    return 1;
  }
  const std::vector<std::string> files(argv + 1, argv + argc);
  zimb::ProgramExit exit_with;
  {
    zimb::Editor ed(host);
    try {
      zimb::run_editor(ed, files);
    } catch (const zimb::ProgramExit& e) {
      exit_with = e;
    }
  }
  host.stop();
  if (!exit_with.message.empty()) std::fputs(exit_with.message.c_str(), stdout);
  return exit_with.status;
}
