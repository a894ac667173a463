/*
 * Creates the application object, then returns RunConsole's result as the exit code.
 */
#include "consoleentry.h"

#include "tapplication.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    return RunConsole();
}
