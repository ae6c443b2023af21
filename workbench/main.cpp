#include <QApplication>
#include <QScreen>
#include <QStringList>
#include <QTimer>

#include "workbench/main_form.h"
#include "workbench/qt_translations.h"
#include "workbench/room_pane.h"
#include "workbench/task_controller.h"
#include "world/engine.h"

// zubal [program.zpp | room.zmm | task.zul | package.zulp]: the program (and its room of the same
// name), a room alone, or a task is opened at start, so a teacher can hand out a link that opens a
// lesson, and a double-click on any of the three files opens it. zubal --show-steps N program.zpp:
// also starts stepping it and gives N - 1 more steps, then leaves it paused (for pictures of the
// window in the documentation). zubal --task task.zul [program.zpp]: also opens a task, whose first
// room is then shown.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallSlovakTranslations(app, QApplication::applicationDirPath());
  TForm1 form;
  QStringList args = QApplication::arguments().mid(1);
  int steps = 0;
  QString task;
  while (args.size() >= 2 && (args.front() == "--show-steps" || args.front() == "--task")) {
    if (args.front() == "--task") {
      task = args.at(1);
    } else {
      steps = args.at(1).toInt();
    }
    args = args.mid(2);
  }
  if (task.isEmpty() && !args.isEmpty() &&
      (args.front().endsWith(".zul", Qt::CaseInsensitive) ||
       args.front().endsWith(".zulp", Qt::CaseInsensitive))) {
    task = args.front();
    args = args.mid(1);
  }
  // The window state comes from the settings: maximised unless they say otherwise.
  // Without a window manager (a bare X server) nobody maximises it, so it is also
  // given the screen's size; a window manager's maximised state overrides that.
  if (form.windowState() & Qt::WindowMaximized)
    form.setGeometry(form.screen()->availableGeometry());
  form.show();
  // A room file (a double-click on it in the file manager) opens as the room.
  const bool isRoom = !args.isEmpty() && args.front().endsWith(".zmm", Qt::CaseInsensitive);
  if (isRoom && form.LoadRoom(args.front())) {
    form.SetupScrollBars();
    form.CenterImage();
    form.ShowPosition(form.RoomPane()->Room()->Vozad->X, form.RoomPane()->Room()->Vozad->Y);
  }
  const bool opened = !args.isEmpty() && !isRoom && form.OpenProgram(args.front());
  if (!task.isEmpty()) form.TaskController()->OpenTask(task);
  if (opened && steps > 0) {
    for (int i = 1; i < steps; ++i)
      QTimer::singleShot(1000 + 300 * i, &form, [&form] { form.SpeedButton6Click(); });
    // The run lives inside this call until the program ends or is stopped.
    QTimer::singleShot(1000, &form, [&form] { form.SpeedButton6Click(); });
  }
  return app.exec();
}
