// The client program OrvoFtp10.
#include "client/mainform/ovMainFormFactory.h"
#include "client/program/ovProgram.h"

int main(int argc, char **argv)
{
    return RunProgram(argc, argv, CreateMainForm);
}
