#include "workbench/room_print.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "scene/room_scene.h"
#include "workbench/dialogs.h"

namespace {
// A small room would become a few coarse blocks if it filled a whole page.
constexpr double kMaxScale = 4.0;
// The largest picture drawn for a page: a whole page at 600 dots per inch.
constexpr double kMaxPrintPixels = 36e6;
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

double RoomPrintZoom(const QSizeF& rect, const QSize& natural) {
  if (natural.isEmpty() || rect.isEmpty()) return 1;
  const double pixels = double(natural.width()) * natural.height();
  const double zoom = std::min({rect.width() / natural.width(), rect.height() / natural.height(),
                                std::sqrt(kMaxPrintPixels / pixels)});
  return std::clamp(zoom, MinZoom, MaxZoom);
}

void PaintRoomPage(QPrinter& printer, const TRoomPictureAt& picture) {
  QPainter painter(&printer);
  if (!painter.isActive() || !picture) return;
  QImage room = picture(1);
  if (room.isNull()) return;
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  const QRectF rect = RoomPictureRect(page.size(), room.size(), printer.resolution());
  const double zoom = RoomPrintZoom(rect.size(), room.size());
  if (zoom != 1) {
    QImage large = picture(zoom);
    if (!large.isNull()) room = std::move(large);
  }
  // Flate, not JPEG: the blue lines and the pictures' edges stay exact.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect, room);
}

QString RoomPdfFileName(const QString& programFileName, const QString& lastPdf) {
  if (programFileName.isEmpty() && lastPdf.isEmpty()) return {};
  const QString name =
      programFileName.isEmpty() ? QString() : QFileInfo(programFileName).completeBaseName();
  const QString folder = QFileInfo(lastPdf.isEmpty() ? programFileName : lastPdf).path();
  return QDir(folder).filePath((name.isEmpty() ? QString() : name + "-") + "miestnost.pdf");
}

bool PrintRoom(TDialogs& dialogs, QPrinter& printer, const TRoomPictureAt& picture,
               const QString& programFileName, QWidget* parent) {
  // The program's printout keeps its own names once the room's is done.
  const QString outputFile = printer.outputFileName();
  const QString docName = printer.docName();
  const bool toPdf = printer.outputFormat() == QPrinter::PdfFormat;
  const QString pdf = RoomPdfFileName(programFileName, toPdf ? outputFile : QString());
  // The print dialog's own "print to file" offers the document's name.
  printer.setDocName(pdf.isEmpty() ? QString("miestnost") : QFileInfo(pdf).completeBaseName());
  const bool renamed = toPdf && !pdf.isEmpty();
  if (renamed) printer.setOutputFileName(pdf);

  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Tlač miestnosti"));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&picture](QPrinter* target) { PaintRoomPage(*target, picture); });
  dialog.resize(800, 600);
  const bool printed = dialogs.Exec(dialog) == QDialog::Accepted;
  if (renamed) {
    // An empty name would also switch the format; it is put back as it was.
    printer.setOutputFileName(outputFile);
    printer.setOutputFormat(QPrinter::PdfFormat);
  }
  printer.setDocName(docName);
  return printed;
}
