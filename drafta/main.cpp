// The program: Qt's application, then the application object, which does the rest.
#include "shell/draftaapp.h"
#include "ui/app.h"

int main(int argc, char** argv) {
  qv::ui::Application qt(argc, argv, "Quilvar");
  CDraftaApp app;
  return app.Main(argc, argv);
}
