/*
 * Passes the command line on; the result becomes the exit code.
 */
#include "Startup.h"

int main(int argc, char **argv)
{
    return Hueloom::Main::main(argc, argv);
}
