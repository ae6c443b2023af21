#pragma once

// Printing of the room picture (the room's "Tlačiť" item and its tool button): a
// preview of the page, from which the print dialog prints it. The scene is drawn anew at
// the printed size, so a page gets the printer's sharpness rather than the screen's.

#include <QString>
#include <functional>

class QImage;
class QPainter;
class QPrinter;
class QWidget;
class TDialogs;

class QRectF;
class QSize;
class QSizeF;

// The room as a picture at a zoom (1: the size on the screen at the pictures' own size);
// a null image when it cannot be drawn that large.
using TRoomPictureAt = std::function<QImage(double zoom)>;

// Where the picture goes on a page of the given size (printer pixels at printerDpi):
// as large as the page allows without distortion, but never more than four times its
// size on the screen, and centred.
QRectF RoomPictureRect(const QSizeF& page, const QSize& picture, double printerDpi);

// The zoom at which a picture of `natural` size (at zoom 1) fills `rect` printer pixels one
// to one, within the renderer's zoom range and a memory bound.
double RoomPrintZoom(const QSizeF& rect, const QSize& natural);

// Paints the room on one page of printer, placed by RoomPictureRect, drawn at
// RoomPrintZoom and without lossy compression.
void PaintRoomPage(QPrinter& printer, const TRoomPictureAt& picture);

// The file a printout of the room to PDF offers: NAME-miestnost.pdf for the program
// NAME.zpp, in the folder of the printer's last PDF (else the program's); never the
// program's own printout. Empty when there is neither a program name nor a last PDF.
QString RoomPdfFileName(const QString& programFileName, const QString& lastPdf);

// Shows the page in the preview window (run by dialogs); its print button opens the
// print dialog, offering RoomPdfFileName for a PDF. The printer's own file name and
// document name are kept for the program's printouts. Returns whether the pupil printed.
bool PrintRoom(TDialogs& dialogs, QPrinter& printer, const TRoomPictureAt& picture,
               const QString& programFileName, QWidget* parent);
