// The vintrel executable: parses the command line and hands over to the app library.
#include "app/Cli.h"

#if VINTREL_HAS_RENDER
#include "app/PlayCommand.h"
#endif

int main(int argc, char** argv) {
#if VINTREL_HAS_RENDER
    Vintrel::App::SetPlayCommand(Vintrel::App::PlayCommand());
#endif
    return Vintrel::App::RunCli(argc, argv);
}
