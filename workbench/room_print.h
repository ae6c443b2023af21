#pragma once

// Printing of the room picture (the room's "Tlačiť" item and its tool button): a
// preview of the page, from which the print dialog prints it.

class QImage;
class QPainter;
class QPrinter;
class QWidget;
class TDialogs;

class QRectF;
class QSize;
class QSizeF;

// Where the picture goes on a page of the given size (printer pixels at printerDpi):
// as large as the page allows without distortion, but never more than four times its
// size on the screen, and centred.
QRectF RoomPictureRect(const QSizeF& page, const QSize& picture, double printerDpi);

// Paints the room picture on one page of printer, placed by RoomPictureRect.
void PaintRoomPage(QPrinter& printer, const QImage& room);

// Shows the page in the preview window (run by dialogs); its print button opens the
// print dialog. Returns whether the pupil printed.
bool PrintRoom(TDialogs& dialogs, QPrinter& printer, const QImage& room, QWidget* parent);
