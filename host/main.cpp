// Program entry of TarnwickGame.
#include "host/launcher.h"

int main(int argc, char** argv) { return launcher_main(argc, argv); }
