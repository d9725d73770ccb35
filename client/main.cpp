// The client program OrvoFtp10.
#include "client/ovMainFormFactory.h"
#include "client/ovProgram.h"

int main(int argc, char **argv)
{
    return RunProgram(argc, argv, CreateMainForm);
}
