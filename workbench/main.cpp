#include <QApplication>

#include "workbench/main_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TForm1 form;
  // Maximised unless the settings ask for the normal state.
  form.showMaximized();
  return app.exec();
}
