// The vintrel executable: parses the command line and hands over to the app library.
#include "app/Cli.h"

int main(int argc, char** argv) {
    return Vintrel::App::RunCli(argc, argv);
}
