// The program's entry: the one application object, then the framework's start.
#include "app/mivu_app.h"

int main(int argc, char** argv) {
  CMivuApp app;
  return win::AfxWinMain(argc, argv);
}
