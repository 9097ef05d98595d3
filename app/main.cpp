// The vintrel executable: parses the command line and hands over to the app library.
#include "app/Cli.h"

#if VINTREL_HAS_RENDER
#include "app/PlayCommand.h"
#endif

int main(int argc, char** argv) {
#if !defined(__SANITIZE_ADDRESS__)
    // This process ends with the command; under AddressSanitizer the leak check at a normal
    // exit wants every world taken apart.
    Vintrel::App::AllowEndingTheProcess(true);
#endif
#if VINTREL_HAS_RENDER
    Vintrel::App::SetPlayCommand(Vintrel::App::PlayCommand());
#endif
    return Vintrel::App::RunCli(argc, argv);
}
