#include "workbench/room_print.h"

#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "workbench/dialogs.h"

namespace {
// A small room would become a few coarse blocks if it filled a whole page.
constexpr double kMaxScale = 4.0;
}  // namespace

QRectF RoomPictureRect(const QSizeF& page, const QSize& picture, double printerDpi) {
  if (picture.isEmpty() || page.isEmpty()) return {};
  // Printer pixels are far smaller than screen pixels: the picture is measured against
  // a screen of 96 dots per inch.
  const double fit = std::min(page.width() / picture.width(), page.height() / picture.height());
  const double scale = std::min(fit, kMaxScale * printerDpi / 96.0);
  const QSizeF size(picture.width() * scale, picture.height() * scale);
  return QRectF(QPointF((page.width() - size.width()) / 2, (page.height() - size.height()) / 2),
                size);
}

void PaintRoomPage(QPrinter& printer, const QImage& room) {
  QPainter painter(&printer);
  if (!painter.isActive() || room.isNull()) return;
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  painter.drawImage(RoomPictureRect(page.size(), room.size(), printer.resolution()), room);
}

bool PrintRoom(TDialogs& dialogs, QPrinter& printer, const QImage& room, QWidget* parent) {
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Tlač miestnosti"));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&room](QPrinter* target) { PaintRoomPage(*target, room); });
  dialog.resize(800, 600);
  return dialogs.Exec(dialog) == QDialog::Accepted;
}
