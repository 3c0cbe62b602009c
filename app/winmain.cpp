#include "winmain.h"

#include "startup.h"
#include "tform1.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return startProgram(Form1);
}
