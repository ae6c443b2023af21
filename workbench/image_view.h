#pragma once

#include <QImage>
#include <QWidget>

// The room picture: shows the image it is given at its natural size, and reports
// clicks. The room renderer composes the image; this widget only puts it on screen.
class TImageView : public QWidget {
  Q_OBJECT

 public:
  explicit TImageView(QWidget* parent = nullptr);

  // Shows image and resizes the widget to it.
  void SetImage(const QImage& image);
  const QImage& Image() const { return Picture; }
  // The shown image itself, for drawing into it in place (no copy per redraw);
  // call RefreshRect or update() after drawing. Resize it only through SetImage.
  QImage& Canvas() { return Picture; }
  // Repaints the given rectangle of the image at once (the renderer's immediate refresh).
  void RefreshRect(const QRect& rect);

  QSize sizeHint() const override { return Picture.size(); }

 signals:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage Picture;
};
